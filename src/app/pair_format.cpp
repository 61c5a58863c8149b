/*
 * Builds the text of the pair list in a caller's string, either as lines for people or as
 * tab-separated rows. The functions only append, so the caller fixes the layout by its order of
 * calls: head or header first, then the pairs by rank, then, for people, the common keys and the
 * last line. Pairs carry record numbers only, and the names, phones and birthdates are looked up
 * in the users of the input. Stored texts go through one helper that picks the character set,
 * while fixed words and numbers are appended directly.
 */
#include "app/pair_format.h"

#include <array>

#include "app/match_keys.h"
#include "util/cp437.h"
#include "util/soundex.h"
#include "util/text.h"

namespace twinsift {
namespace {

// Indexed by check, so the order must be that of the CheckKind values; the header of the
// tab-separated form takes its column names from here too.
constexpr std::array<std::string_view, kCheckCount> kCheckNames = {"phone", "birthdate", "password",
                                                                   "name", "surname"};

constexpr std::string_view kHead[] = {
    "Likely twins: pairs of users who share the keys of two or more checks,",
    "likeliest first. After each check: how many users hold the shared key.",
    "",
};

void AppendLine(std::string& out, std::string_view text, const ListStyle& style) {
  out += text;
  out += style.line_end;
}

// A stored text in the list's character set.
void AppendStored(std::string& out, std::string_view text, const ListStyle& style) {
  if (style.utf8) {
    AppendUtf8FromCp437(out, text);
  } else {
    AppendStoredPrintable(out, text);
  }
}

void AppendNumber(std::string& out, std::size_t number) {
  out += std::to_string(number);
}

// mm-dd-yy, as the report shows it.
void AppendDate(std::string& out, DayNumber birthdate) {
  const std::array<char, 8> date = ShortDate(birthdate);
  out.append(date.data(), date.size());
}

// Record numbers count from 1. A 0 would wrap to a huge index, so callers must pass the number of
// a user that was read.
const PairUser& UserOf(const PairListInput& input, std::uint16_t record_number) {
  return input.users[record_number - 1u];
}

// Puts the user into the entry type that FormatUserColumns takes, so that a pair's lines have the
// columns of the report.
DupEntry ListedUser(const PairUser& user, std::uint16_t record_number) {
  return {PString<kListedNameLength>{user.name}, user.phone, {}, record_number, user.birthdate};
}

// "phone 2, birthdate 2, name 3 + surname 5"
void AppendSharedChecks(std::string& out, const SharedKeys& shared) {
  bool first = true;
  for (std::size_t check = 0; check < kCheckCount; ++check) {
    if (shared.holders[check] == 0) continue;
    // Name and surname count as one piece of evidence, so a plus joins them. Phone 2 with surname
    // 5 alone gives "phone 2, surname 5"; with name 3 as well it gives "phone 2, name 3 + surname
    // 5".
    if (!first) out += check == ckSurname && shared.holders[ckName] != 0 ? " + " : ", ";
    first = false;
    out += kCheckNames[check];
    out += ' ';
    AppendNumber(out, shared.holders[check]);
  }
}

// What stands for a too common key: the first holder's field as a key sees
// it. A password's code is never shown, not even as sound.
void AppendCommonKey(std::string& out, const CommonKey& key, const PairListInput& input) {
  const PairUser& holder = UserOf(input, key.first_record);
  switch (key.check) {
    case ckPhone:
      // Only "like", because the key skips some positions: 212-555-0147 and 212 555 0147 share one
      // key though their texts differ.
      out += "phone like ";
      AppendStored(out, holder.phone.view(), input.style);
      break;
    case ckBirthdate:
      out += "birthdate ";
      AppendDate(out, holder.birthdate);
      break;
    case ckPassword:
      out += "a password";
      break;
    case ckName:
      out += "name ";
      AppendStored(out, SoundexCode(TrimBlanksView(holder.name.view())).view(), input.style);
      break;
    case ckSurname:
    // Here only to complete the switch: RankCheck records common keys for real checks alone.
    case kCheckCount:
      out += "surname ";
      AppendStored(out, SoundexCode(LastWord(holder.name.view())).view(), input.style);
      break;
  }
}

// The tab goes before each field, not after it, so the row ends without a stray one and the two
// users can follow each other directly.
void AppendTsvUser(std::string& out, std::uint16_t record_number, const PairListInput& input) {
  const PairUser& user = UserOf(input, record_number);
  out += '\t';
  AppendNumber(out, record_number);
  out += '\t';
  AppendStored(out, TrimBlanksView(user.name.view()), input.style);
  out += '\t';
  AppendStored(out, user.phone.view(), input.style);
  out += '\t';
  // The tab is already out, so a missing date leaves an empty column and the later ones keep their
  // places.
  if (user.birthdate != kNoDate) AppendDate(out, user.birthdate);
}

}  // namespace

void AppendListHead(std::string& out, const ListStyle& style) {
  for (const std::string_view line : kHead)
    AppendLine(out, line, style);
}

void AppendPair(std::string& out, std::size_t rank, const PairRank& pair, const SharedKeys& shared,
                const PairListInput& input) {
  out += "Pair ";
  AppendNumber(out, rank);
  out += ": ";
  AppendSharedChecks(out, shared);
  out += input.style.line_end;
  for (const std::uint16_t record_number : {pair.first(), pair.second()}) {
    const ReportLine line =
        FormatUserColumns(ListedUser(UserOf(input, record_number), record_number));
    // Converted only once the columns are laid out: a character above ASCII takes one byte in code
    // page 437 but more in UTF-8, which would upset padding counted in bytes.
    AppendStored(out, line.view(), input.style);
    out += input.style.line_end;
  }
  out += input.style.line_end;
}

void AppendCommonKeys(std::string& out, std::span<const CommonKey> common,
                      const PairListInput& input) {
  if (common.empty()) return;
  out += "Too common to count (held by more than ";
  AppendNumber(out, kMostHolders);
  AppendLine(out, " users):", input.style);
  for (const CommonKey& key : common) {
    out += "  ";
    AppendCommonKey(out, key, input);
    out += ", ";
    AppendNumber(out, key.holders);
    AppendLine(out, " users", input.style);
  }
  out += input.style.line_end;
}

// One pair and no common keys give "1 pair shares two or more checks."; no pairs and two common
// keys give "No pairs share two or more checks; 2 keys were too common to count."
void AppendLastLine(std::string& out, std::size_t pairs, std::size_t common_keys,
                    bool empty_fields_shared, const ListStyle& style) {
  if (pairs == 0) {
    out += "No pairs share";
  } else {
    AppendNumber(out, pairs);
    out += pairs == 1 ? " pair shares" : " pairs share";
  }
  out += " two or more checks";
  if (common_keys != 0) {
    out += "; ";
    AppendNumber(out, common_keys);
    out += common_keys == 1 ? " key was" : " keys were";
    // Empty fields are mentioned only when there are neither pairs nor common keys, where they
    // help explain an empty list.
    out += " too common to count";
  } else if (pairs == 0 && empty_fields_shared) {
    out += "; shared empty fields count for nothing";
  }
  AppendLine(out, ".", style);
}

// Gives 15 columns: rank, shared, five holder counts and four fields for each of two users.
// AppendTsvPair must write the same ones in the same order.
void AppendTsvHeader(std::string& out, const ListStyle& style) {
  out += "rank\tshared";
  for (const std::string_view name : kCheckNames) {
    out += '\t';
    out += name;
    out += "_holders";
  }
  for (const std::string_view user : {"1", "2"}) {
    for (const std::string_view column : {"record", "name", "phone", "birthdate"}) {
      out += '\t';
      out += column;
      out += '_';
      out += user;
    }
  }
  out += style.line_end;
}

void AppendTsvPair(std::string& out, std::size_t rank, const PairRank& pair,
                   const SharedKeys& shared, const PairListInput& input) {
  AppendNumber(out, rank);
  out += '\t';
  AppendNumber(out, static_cast<std::size_t>(shared.evidence));
  for (const std::uint16_t holders : shared.holders) {
    out += '\t';
    // A 0 means the key is not shared or does not count, and shows as an empty column rather than
    // as a number.
    if (holders != 0) AppendNumber(out, holders);
  }
  AppendTsvUser(out, pair.first(), input);
  AppendTsvUser(out, pair.second(), input);
  out += input.style.line_end;
}

}  // namespace twinsift
