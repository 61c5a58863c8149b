/*
 * Reads and writes verdict lines whose fingerprint is a 32-bit hash, and computes that hash from
 * two user records. ParseVerdicts splits the bytes into lines, checks the header and passes each
 * further whole line to ParseLine; the first bad line ends the parse. VerdictLine is the way back:
 * its output is a line that ParseLine accepts. Fingerprint runs both records through one Fnv, so
 * it depends on their order as well as on their contents. Problems are handed back in the
 * VerdictFile, and no file is opened here.
 */
#include "pairs/verdicts.h"

#include <charconv>
#include <cstdio>

#include "util/text.h"
#include "util/text_hash.h"

namespace twinsift {
namespace {

// Part of the fingerprint's definition: with another length, a phone that runs past 12 characters
// would hash differently and the verdicts stored on it would no longer match.
constexpr std::size_t kFingerprintPhoneRoom = 12;

// FNV-1a, as TextHash, continued over the pieces.
class Fnv {
 public:
  void Add(std::string_view text) {
    for (const char c : text) {
      // Without the cast, where char is signed, a byte such as 0xE9 would widen to
      // 0xFFFFFFFFFFFFFFE9 and flip the upper bits of the hash too. The XOR comes before the
      // multiplication, as FNV-1a has it; the other order gives other hashes.
      hash_ ^= static_cast<unsigned char>(c);
      hash_ *= 0x100000001B3ull;
    }
  }
  // Mixes the upper half into the lower, so that all 64 bits have a say in the 32 that are kept.
  std::uint32_t Folded() const { return static_cast<std::uint32_t>(hash_ ^ (hash_ >> 32)); }

 private:
  std::uint64_t hash_ = kTextHashStart;
};

// The separators take part in the hash, so text that moves from the end of one field to the start
// of the next changes the bytes hashed. Blanks around a field do not count, since each text is
// trimmed first.
void AddUser(Fnv& fnv, const UserRec& user) {
  fnv.Add(TrimBlanksView(user.name));
  fnv.Add("\x1F");
  fnv.Add(TrimBlanksView(user.phone.substr(0, kFingerprintPhoneRoom)));
  fnv.Add("\x1F");
  fnv.Add(std::to_string(user.birthdate));
  fnv.Add("\x1F");
  fnv.Add(TrimBlanksView(user.password));
}

bool AllDigits(std::string_view text) {
  if (text.empty()) return false;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// A record number: 1 to 65535, in decimal digits.
bool ParseRecord(std::string_view text, std::uint16_t& record) {
  if (!AllDigits(text) || text.size() > 5) return false;
  unsigned value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  if (value < 1 || value > 65535) return false;
  record = static_cast<std::uint16_t>(value);
  return true;
}

bool IsDate(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  if (!AllDigits(text.substr(0, 4)) || !AllDigits(text.substr(5, 2)) ||
      !AllDigits(text.substr(8, 2)))
    return false;
  const int month = (text[5] - '0') * 10 + (text[6] - '0');
  const int day = (text[8] - '0') * 10 + (text[9] - '0');
  return month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

bool ParseFingerprint(std::string_view text, std::uint32_t& fingerprint) {
  if (text.size() != 8) return false;
  std::uint32_t value = 0;
  for (const char c : text) {
    const bool digit = c >= '0' && c <= '9';
    if (!digit && !(c >= 'a' && c <= 'f')) return false;
    // Each digit moves the earlier ones up by four bits: "3c" gives 3, then 0x3c. Exactly eight
    // digits fill the 32 bits, so none is shifted out.
    value = value << 4 | static_cast<std::uint32_t>(digit ? c - '0' : c - 'a' + 10);
  }
  fingerprint = value;
  return true;
}

VerdictFile& NotVerdicts(VerdictFile& file) {
  file.error =
      "not a verdicts file: its first line is not \"" + std::string(kVerdictsHeader) + "\"";
  file.error_line = 1;
  return file;
}

// One verdict line, or what is wrong with it.
std::string ParseLine(std::string_view line, Verdict& verdict) {
  std::string_view cells[5];
  std::size_t count = 0;
  for (std::size_t start = 0;;) {
    const std::size_t tab = line.find('\t', start);
    // A fifth tab brings the loop here with the array full, and it must leave before the store
    // below. Fewer than four tabs end the loop early and fail the count after it.
    if (count == 5) return "more than five cells separated by tabs";
    cells[count++] = line.substr(start, tab == std::string_view::npos ? tab : tab - start);
    if (tab == std::string_view::npos) break;
    start = tab + 1;
  }
  if (count != 5) return "not five cells separated by tabs";
  if (!ParseRecord(cells[0], verdict.record_1) || !ParseRecord(cells[1], verdict.record_2) ||
      verdict.record_1 >= verdict.record_2) {
    return "the records are not two numbers from 1 to 65535, the lower first";
  }
  if (cells[2] == "same") {
    verdict.judged = Judged::kSame;
  } else if (cells[2] == "different") {
    verdict.judged = Judged::kDifferent;
  } else {
    return "the verdict is neither \"same\" nor \"different\"";
  }
  if (!IsDate(cells[3])) return "the date is not yyyy-mm-dd";
  if (!ParseFingerprint(cells[4], verdict.fingerprint))
    return "the fingerprint is not 8 lowercase hex digits";
  return "";
}

}  // namespace

VerdictFile ParseVerdicts(std::string_view bytes) {
  VerdictFile file;
  std::size_t number = 0;
  const std::size_t size = bytes.size();
  while (!bytes.empty()) {
    ++number;
    const std::size_t end = bytes.find('\n');
    if (end == std::string_view::npos) {
      // A first line without its end passes if it is a beginning of the header, such as "twinsift
      // ver", or all of it: that is a header cut short while it was written. Its torn_at is then
      // 0.
      if (number == 1 && !kVerdictsHeader.starts_with(bytes)) return NotVerdicts(file);
      file.torn_line = number;
      file.torn_at = size - bytes.size();
      break;
    }
    std::string_view line = bytes.substr(0, end);
    bytes.remove_prefix(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (number == 1) {
      if (line != kVerdictsHeader) return NotVerdicts(file);
      continue;
    }
    Verdict verdict;
    if (std::string why = ParseLine(line, verdict); !why.empty()) {
      file.error = std::move(why);
      file.error_line = number;
      // The verdicts read before the bad line stay in `file`, so a caller has to look at `error`
      // before it uses them.
      return file;
    }
    file.verdicts.push_back(verdict);
  }
  return file;
}

std::string VerdictLine(const Verdict& verdict, CalendarDate date) {
  // The longest line has two 5-digit records, "different", a 10-character date, 8 hex digits, four
  // tabs and the LF: 42 characters, 43 with the closing zero. The remainders below keep the date
  // from growing past its places.
  char text[64];
  std::snprintf(text, sizeof text, "%u\t%u\t%s\t%04d-%02d-%02d\t%08x\n",
                static_cast<unsigned>(verdict.record_1), static_cast<unsigned>(verdict.record_2),
                verdict.judged == Judged::kSame ? "same" : "different", date.year % 10000,
                date.month % 100, date.day % 100, static_cast<unsigned>(verdict.fingerprint));
  return text;
}

std::uint32_t Fingerprint(const UserRec& record_1, const UserRec& record_2) {
  Fnv fnv;
  AddUser(fnv, record_1);
  fnv.Add("\x1E");
  AddUser(fnv, record_2);
  return fnv.Folded();
}

}  // namespace twinsift
