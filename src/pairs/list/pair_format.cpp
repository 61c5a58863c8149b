#include "pairs/list/pair_format.h"

#include <algorithm>
#include <array>
#include <type_traits>

#include "checks/match_keys.h"
#include "report/report_format.h"
#include "util/cp437.h"
#include "util/text.h"

namespace twinsift {
namespace {

// A field's cell: its name, its level and its bits.
constexpr std::size_t kIndent = 2;
constexpr std::size_t kFieldNameWidth = 13;
constexpr std::size_t kLevelWidth = 11;
constexpr std::size_t kBitsWidth = 6;
constexpr std::size_t kCellGap = 4;
constexpr std::size_t kCellWidth = kFieldNameWidth + kLevelWidth + kBitsWidth;

// Every field's name and every level's label of the comparison table fits
// its column, with a blank after the name: a wider one does not build.
constexpr bool TableFitsItsColumns() {
  for (const FieldTable& table : kFieldTables) {
    if (table.name.size() >= kFieldNameWidth) return false;
    for (std::size_t n = 0; n < table.count; ++n) {
      if (table[static_cast<Level>(n)].label.size() > kLevelWidth) return false;
    }
  }
  return true;
}
static_assert(TableFitsItsColumns(),
              "a field name or level label of comparisons.tsv is wider than the list's column");

// Marks a weight that a rule cut, or that the household stratum weighed;
// the rule is named below the list.
constexpr char kCappedMark = '*';
// The list's lines are at most this wide.
constexpr std::size_t kListWidth = 80;

// The fields in the two columns of a pair's cells, row by row.
constexpr std::array<Field, 2> kNames = {Field::kFirstName, Field::kFamilyName};
constexpr std::array<Field, 3> kOthers = {Field::kPhone, Field::kBirthdate, Field::kPassword};

void AppendLine(std::string& out, std::string_view text, const ListStyle& style) {
  out += text;
  out += style.line_end;
}

void AppendStored(std::string& out, std::string_view text, const ListStyle& style) {
  if (style.utf8) {
    AppendUtf8FromCp437(out, text);
  } else {
    AppendStoredPrintable(out, text);
  }
}

void PadTo(std::string& out, std::size_t line_start, std::size_t column) {
  if (out.size() - line_start < column) out.append(column - (out.size() - line_start), ' ');
}

void AppendCell(std::string& out, const ListedPair& pair, Field field) {
  const auto n = static_cast<std::size_t>(field);
  const std::string_view name = FieldName(field);
  const std::string_view level = pair.comparison.Label(field);
  const std::string bits = SignedBits(pair.weights.bits[n]);
  out += name;
  out.append(kFieldNameWidth - name.size(), ' ');
  out += level;
  out.append(kLevelWidth + kBitsWidth - level.size() - bits.size(), ' ');
  out += bits;
  if (pair.weights.Capped(n)) out += kCappedMark;
}

void AppendCells(std::string& out, const ListedPair& pair, const ListStyle& style) {
  for (std::size_t row = 0; row < kOthers.size(); ++row) {
    const std::size_t start = out.size();
    out.append(kIndent, ' ');
    if (row < kNames.size()) {
      AppendCell(out, pair, kNames[row]);
    } else if (pair.comparison.swapped) {
      out += "names swapped";
    }
    PadTo(out, start, kIndent + kCellWidth + kCellGap);
    AppendCell(out, pair, kOthers[row]);
    AppendLine(out, "", style);
  }
}

// The days the list shows as dates: 1600-01-01 to 9999-12-31.
constexpr DayNumber kLastShownDay = 3068036;

bool ShownAsDate(DayNumber birthdate) {
  return birthdate >= 0 && birthdate <= kLastShownDay;
}

// mm-dd-yyyy, "--" for a day the list does not show, or nothing for no
// date: put at `out`, which has room for ten characters.
char* PutListDate(char* out, DayNumber birthdate) {
  if (birthdate == kNoDate) return out;
  if (!ShownAsDate(birthdate)) return std::copy_n("--", 2, out);
  const std::array<char, 10> date = MonthFirstDate(SplitDayNumber(birthdate));
  return std::copy(date.begin(), date.end(), out);
}

constexpr std::size_t kPhoneColumn = kRecordNumberWidth + 1 + kNameColumnWidth + 1;
constexpr std::size_t kListDateColumn = kPhoneColumn + kListedPhoneLength + 2;
constexpr std::size_t kListDateLength = 10;

// The report's columns up to the phone, the phone in a column of its
// longest, then the list's birthdate, so that a pair's two birthdates line
// up. Without a birthdate the line ends after the last that is not blank.
// The line is laid out as stored, then shown in the list's style.
void AppendUserLine(std::string& out, const ShownUser<kNameRoom>& user, const ListStyle& style) {
  const ReportLine columns = FormatUserColumns(user);
  std::array<char, kListDateColumn + kListDateLength> line;
  const std::string_view shown = columns.view().substr(0, kPhoneColumn + user.phone.size());
  char* end = std::copy(shown.begin(), shown.end(), line.data());
  if (user.birthdate == kNoDate) {
    while (end != line.data() && end[-1] == ' ')
      --end;
  } else {
    end = std::fill_n(end, kListDateColumn - shown.size(), ' ');
    end = PutListDate(end, user.birthdate);
  }
  AppendStored(out, std::string_view(line.data(), static_cast<std::size_t>(end - line.data())),
               style);
}

std::string_view StatusWord(PairStatus status) {
  switch (status) {
    case PairStatus::kAbove:
      return "above";
    case PairStatus::kImplied:
      return "implied";
    case PairStatus::kBelow:
      return "below";
    case PairStatus::kConfirmed:
      return "confirmed";
  }
  return "";
}

std::uint16_t RecordOf(std::uint16_t user) {
  return static_cast<std::uint16_t>(user + 1);
}

void AppendNumber(std::string& out, std::uint64_t number) {
  out += std::to_string(number);
}

void AppendBits(std::string& out, MilliBits bits, bool signed_plus);

// yyyy-mm-dd, or nothing for no date or a day the list does not show.
void AppendIsoDate(std::string& out, DayNumber birthdate) {
  if (!ShownAsDate(birthdate)) return;
  const std::array<char, 10> date = IsoDate(SplitDayNumber(birthdate));
  out.append(date.data(), date.size());
}

// A row of the TSV: its rank, its pair, and the users' texts.
struct TsvRow {
  std::size_t rank;
  const ListedPair& pair;
  const PairText& text;
};

// A field's column name: its name, blanks as underscores, and `suffix`.
std::string FieldColumn(Field field, std::string_view suffix) {
  std::string name(FieldName(field));
  std::replace(name.begin(), name.end(), ' ', '_');
  return name.append(suffix);
}

// The TSV's columns, in order, the one place that knows them: the names
// for no row, else the row's cells. A name is a text or, where it is put
// together, a function that makes it, which a row never calls.
void AppendTsvCells(std::string& out, const TsvRow* row) {
  bool first = true;
  const auto column = [&](const auto& name, const auto& fill) {
    if (!first) out += '\t';
    first = false;
    if (row != nullptr) {
      fill(*row);
    } else if constexpr (std::is_invocable_v<decltype(name)>) {
      out += name();
    } else {
      out += name;
    }
  };
  column("rank", [&](const TsvRow& r) { AppendNumber(out, r.rank); });
  column("status", [&](const TsvRow& r) { out += StatusWord(r.pair.status); });
  column("group", [&](const TsvRow& r) {
    if (r.pair.group != 0) AppendNumber(out, r.pair.group);
  });
  column("weight", [&](const TsvRow& r) { AppendBits(out, r.pair.weights.total, false); });
  column("probability", [&](const TsvRow& r) { out += Probability(r.pair.probability); });
  column("record_1", [&](const TsvRow& r) { AppendNumber(out, RecordOf(r.pair.a)); });
  column("record_2", [&](const TsvRow& r) { AppendNumber(out, RecordOf(r.pair.b)); });
  for (std::size_t n = 0; n < kFieldCount; ++n) {
    const auto field = static_cast<Field>(n);
    column([field] { return FieldColumn(field, "_level"); },
           [&](const TsvRow& r) { out += r.pair.comparison.Label(field); });
    column([field] { return FieldColumn(field, "_bits"); },
           [&](const TsvRow& r) { AppendBits(out, r.pair.weights.bits[n], false); });
  }
  column("names_swapped",
         [&](const TsvRow& r) { out += r.pair.comparison.swapped ? "yes" : "no"; });
  for (const bool second : {false, true}) {
    const std::string_view user = second ? "_2" : "_1";
    const auto shown = [second](const TsvRow& r) -> const ShownUser<kNameRoom>& {
      return r.text.users[second ? r.pair.b : r.pair.a];
    };
    const auto named = [user](std::string_view what) {
      return [what, user] { return std::string(what).append(user); };
    };
    column(named("name"),
           [&](const TsvRow& r) { AppendTsvText(out, TrimBlanksView(shown(r).name.view())); });
    column(named("phone"), [&](const TsvRow& r) { AppendTsvText(out, shown(r).phone.view()); });
    column(named("birthdate"), [&](const TsvRow& r) { AppendIsoDate(out, shown(r).birthdate); });
  }
}

void AppendTsvRow(std::string& out, std::size_t rank, const ListedPair& pair, const PairText& text);

}  // namespace

namespace {

// Bits to one decimal, rounded half away from zero, with a '+' before a
// positive number when `signed_plus`: written into `out`, which the list
// does a million times.
void AppendBits(std::string& out, MilliBits bits, bool signed_plus) {
  const std::int64_t magnitude = bits < 0 ? -std::int64_t{bits} : bits;
  const std::int64_t tenths = (magnitude + 50) / 100;
  // Written from the end: the tenth, the point, the whole bits, the sign.
  char text[24];
  std::size_t at = sizeof text;
  text[--at] = static_cast<char>('0' + tenths % 10);
  text[--at] = '.';
  std::int64_t whole = tenths / 10;
  do {
    text[--at] = static_cast<char>('0' + whole % 10);
    whole /= 10;
  } while (whole != 0);
  if (tenths != 0 && bits < 0) text[--at] = '-';
  if (tenths != 0 && bits > 0 && signed_plus) text[--at] = '+';
  out.append(text + at, sizeof text - at);
}

}  // namespace

std::string Bits(MilliBits bits) {
  std::string text;
  AppendBits(text, bits, false);
  return text;
}

std::string Probability(std::uint32_t ten_thousandths) {
  std::string text = std::to_string(ten_thousandths / 10000) + ".0000";
  for (std::size_t n = text.size(), rest = ten_thousandths % 10000; rest != 0; rest /= 10)
    text[--n] = static_cast<char>('0' + rest % 10);
  return text;
}

std::string SignedBits(MilliBits bits) {
  std::string text;
  AppendBits(text, bits, true);
  return text;
}

namespace {

// What the file's own pairs say of its twins, and how a pair reads.
void AppendMeaning(std::string& out, const ListSummary& summary, const ListStyle& style) {
  const std::uint64_t twins = summary.twin_pairs;
  out += "Estimated from the file's pairs: ";
  if (twins == 0) {
    AppendLine(out, "no twin pairs.", style);
  } else {
    out += Counted(twins, "twin pair", "twin pairs");
    out += ", 1 user in ";
    AppendNumber(out, std::max<std::uint64_t>(summary.users / twins, 1));
    AppendLine(out, ".", style);
  }
  AppendLine(out, "Per field: how far the two agree, and the bits that added.", style);
}

// "10000 users compared; listed: 431 pairs"
void AppendListed(std::string& out, std::uint32_t users, std::uint64_t pairs) {
  AppendNumber(out, users);
  out += " users compared; listed: ";
  out += Counted(pairs, "pair", "pairs");
}

void AppendFocusHead(std::string& out, const ListSummary& summary, const ListStyle& style) {
  AppendLine(out,
             "Every pair compared that holds record " + std::to_string(*summary.focus) +
                 ", strongest first, whether or not",
             style);
  AppendLine(out,
             "it reaches the threshold: a probability of 0." + std::to_string(kThresholdPercent) +
                 ", " + Bits(summary.threshold) + " bits.",
             style);
  AppendMeaning(out, summary, style);
  const ListCounts& counts = summary.counts;
  AppendListed(out, summary.users, counts.above + counts.implied + counts.below + counts.confirmed);
  AppendLine(out, ".", style);
}

}  // namespace

namespace {

// Before the first pair, what its marks mean; the rules come below the list.
void AppendMarksKey(std::string& out, const ListStyle& style) {
  AppendLine(out,
             std::string(1, kCappedMark) +
                 " marks a weight a rule set; the rules are named below the list.",
             style);
  AppendLine(out, "\"implied\" marks a pair below the threshold shown in its group.", style);
}

}  // namespace

void AppendListHead(std::string& out, const ListSummary& summary, const ListStyle& style) {
  // Said first: every probability below is one without the verdicts.
  if (!summary.verdicts_unread.empty()) AppendLine(out, summary.verdicts_unread, style);
  if (summary.focus) {
    AppendFocusHead(out, summary, style);
    AppendMarksKey(out, style);
    AppendLine(out, "", style);
    return;
  }
  AppendLine(out, "Likely twins, strongest first: pairs whose probability of being one person",
             style);
  AppendLine(out,
             "registered twice is 0." + std::to_string(kThresholdPercent) +
                 " or more, which takes " + Bits(summary.threshold) + " bits or more.",
             style);
  AppendMeaning(out, summary, style);
  const ListCounts& counts = summary.counts;
  AppendListed(out, summary.users, counts.above + counts.implied + counts.confirmed);
  out += " in ";
  out += Counted(counts.groups, "group.", "groups.");
  AppendLine(out, "", style);
  if (summary.below_shown) {
    out += Counted(counts.below, "pair", "pairs");
    AppendLine(out, " below the threshold follow the groups.", style);
  }
  AppendLine(out, "A group is the users that such pairs join, likely one person; a group of",
             style);
  AppendLine(out, "three or four shows all its pairs, those below the threshold too.", style);
  AppendMarksKey(out, style);
  AppendLine(out, "", style);
}

namespace {

// "and the 299 others", their record numbers in lines of at most 80.
void AppendCrowdMembers(std::string& out, const Crowd& crowd, const ListStyle& style) {
  out.append(kIndent, ' ');
  out += "and the ";
  out += Counted(crowd.members.size() - 2, "other user", "other users");
  AppendLine(out, " identical to them in every compared field:", style);
  std::size_t line_start = out.size();
  out.append(2 * kIndent, ' ');
  for (std::size_t n = 2; n < crowd.members.size(); ++n) {
    const std::string record =
        std::to_string(RecordOf(crowd.members[n])) + (n + 1 < crowd.members.size() ? "," : "");
    if (out.size() - line_start + 1 + record.size() > kListWidth) {
      AppendLine(out, "", style);
      line_start = out.size();
      out.append(2 * kIndent, ' ');
    } else if (n > 2) {
      out += ' ';
    }
    out += record;
  }
  AppendLine(out, "", style);
}

// The pair's cells, as the last pair's where they are the same.
void AppendPairCells(std::string& out, const ListedPair& pair, const PairText& text) {
  if (text.cache == nullptr) {
    AppendCells(out, pair, text.style);
    return;
  }
  LineCache& cache = *text.cache;
  if (!cache.cells_valid || cache.comparison != pair.comparison || cache.weights != pair.weights) {
    cache.cells.clear();
    AppendCells(cache.cells, pair, text.style);
    cache.comparison = pair.comparison;
    cache.weights = pair.weights;
    cache.cells_valid = true;
  }
  out += cache.cells;
}

// A user's line, as kept where the list showed it last.
void AppendPairUser(std::string& out, std::uint16_t user, const PairText& text) {
  if (text.cache == nullptr) {
    AppendUserLine(out, text.users[user], text.style);
    return;
  }
  LineCache::UserSlot& slot = text.cache->users[user % LineCache::kUserSlots];
  if (slot.user != user) {
    slot.line.clear();
    AppendUserLine(slot.line, text.users[user], text.style);
    slot.user = user;
  }
  out += slot.line;
}

}  // namespace

std::size_t AppendPair(std::string& out, std::size_t rank, const ListedPair& pair,
                       const PairText& text) {
  const std::size_t rows = pair.crowd != nullptr ? pair.crowd->members.size() - 1 : 1;
  out += rows > 1 ? "Pairs " : "Pair ";
  AppendNumber(out, rank);
  if (rows > 1) {
    out += " to ";
    AppendNumber(out, rank + rows - 1);
  }
  if (pair.group != 0) {
    out += ", group ";
    AppendNumber(out, pair.group);
  }
  out += ": probability ";
  out += Probability(pair.probability);
  out += ", ";
  out += Bits(pair.weights.total);
  out += " bits";
  // A crowd is a group of its own, whatever its weight; a pair above the
  // threshold, the list's rule, goes unnamed.
  const PairStatus status = pair.crowd != nullptr && pair.status == PairStatus::kImplied
                                ? PairStatus::kBelow
                                : pair.status;
  if (status != PairStatus::kAbove) {
    out += ", ";
    out += StatusWord(status);
  }
  AppendLine(out, "", text.style);
  AppendPairCells(out, pair, text);
  for (const std::uint16_t user : {pair.a, pair.b}) {
    out.append(kIndent, ' ');
    AppendPairUser(out, user, text);
    AppendLine(out, "", text.style);
  }
  if (pair.crowd != nullptr && pair.crowd->members.size() > 2)
    AppendCrowdMembers(out, *pair.crowd, text.style);
  AppendLine(out, "", text.style);
  return rank + rows;
}

namespace {

// A value's name in the list: whose it is, and what it is where that is
// no secret (a password is never shown).
void AppendCommonValue(std::string& out, const CommonValue& value, const PairText& text) {
  const ShownUser<kNameRoom>& user = text.users[value.holder];
  const std::string record = "record " + std::to_string(RecordOf(value.holder));
  const std::size_t line_start = out.size();
  out.append(kIndent, ' ');
  out += Counted(value.holders, "user shares ", "users share ");
  std::string_view shown;
  switch (value.feature) {
    case Feature::kPhoneNumber:
      out += "the phone number of " + record;
      shown = user.phone.view();
      break;
    case Feature::kLastSeven:
      out += "the last seven phone digits of " + record;
      shown = user.phone.view();
      break;
    case Feature::kWholeName:
      out += "the name of " + record;
      shown = user.name.view();
      break;
    case Feature::kPassword:
      out += "the password of " + record;
      break;
    case Feature::kBirthdate:
      out += "the birthdate of " + record + " (" + ListDate(user.birthdate) + ")";
      break;
    default: {
      const std::size_t check = static_cast<std::size_t>(value.feature) - kFieldFeatureCount;
      out += "the report's " + std::string(kChecks[check].name) + " key of " + record;
      // What the key is made of: the surname key of the name's last word.
      if (check == ckName) shown = user.name.view();
      if (check == ckSurname) shown = LastWord(user.name.view());
      if (check == ckPhone) shown = user.phone.view();
    }
  }
  shown = TrimBlanksView(shown);
  const std::size_t used = out.size() - line_start + 3;
  shown = shown.substr(0, used < kListWidth ? kListWidth - used : 0);
  if (!shown.empty()) {
    out += " (";
    AppendStored(out, shown, text.style);
    out += ')';
  }
  AppendLine(out, "", text.style);
}

void AppendLeftOut(std::string& out, const ListSummary& summary, const ListStyle& style) {
  if (summary.users_left_out != 0) {
    out += Counted(summary.users_left_out, "user", "users");
    AppendLine(out, " after the first " + std::to_string(summary.users) + " were not compared.",
               style);
  }
  if (summary.left_out.let_go != 0) {
    out += Counted(summary.left_out.let_go, "weaker pair", "weaker pairs");
    AppendLine(out, " did not fit in the list's room and were left out.", style);
  }
  if (summary.left_out.users_at_limit != 0) {
    out += Counted(summary.left_out.users_at_limit, "user was", "users were");
    AppendLine(
        out,
        " each compared with " + std::to_string(kMostCompared) + " later users, the most one is;",
        style);
    out += Counted(summary.left_out.past_limit, "more pair", "more pairs");
    AppendLine(out, " at most, that share only commoner values with them,", style);
    AppendLine(out, "were not compared.", style);
  }
}

// What the operator's verdicts did, a line for each count that is not 0.
void AppendVerdictCounts(std::string& out, const ListSummary& summary, const ListStyle& style) {
  struct CountLine {
    std::uint64_t count;
    std::string_view one, many;            // what is counted
    std::string_view rest_one, rest_many;  // and the rest of the line
  };
  const CountLine lines[] = {
      {summary.counts.confirmed, "pair", "pairs",
       " is confirmed: the operator judged it one person.",
       " are confirmed: the operator judged them one person."},
      {summary.verdicts.different, "pair", "pairs",
       " the operator judged two people is not listed.",
       " the operator judged two people are not listed."},
      {summary.verdicts.stale, "verdict", "verdicts",
       " no longer matches its records and was left out.",
       " no longer match their records and were left out."},
      {summary.verdicts.legacy, "verdict", "verdicts",
       " of the last release was left out: --review asks it again.",
       " of the last release were left out: --review asks them again."},
  };
  for (const CountLine& line : lines) {
    if (line.count == 0) continue;
    out += Counted(line.count, line.one, line.many);
    AppendLine(out, line.count == 1 ? line.rest_one : line.rest_many, style);
  }
}

}  // namespace

void AppendRuleKey(std::string& out, std::uint8_t rules, const ListStyle& style) {
  const std::string capped = std::string(1, kCappedMark) + " capped: ";
  const auto shown = [rules](WeightRule rule) {
    return (rules >> static_cast<unsigned>(rule) & 1u) != 0;
  };
  if (shown(WeightRule::kHousehold)) {
    AppendLine(out,
               std::string(1, kCappedMark) + " a household's pair: one phone or one family " +
                   "name, and unrelated first",
               style);
    AppendLine(out, "  names, or born 20 years or more apart, or a Sr and a Jr; each field adds",
               style);
    AppendLine(out, "  what it says among this file's pairs of that kind.", style);
  }
  if (shown(WeightRule::kOwnNames)) {
    AppendLine(out, capped + "a password is its user's own name, which the names count", style);
    AppendLine(out, "  already, so where the two agree in part they add nothing.", style);
  }
  if (shown(WeightRule::kWholeName)) {
    AppendLine(out, capped + "the whole name is commoner than its words apart say, so the two",
               style);
    AppendLine(out, "  names add what the whole name's holders say.", style);
  }
}

void AppendLastLines(std::string& out, const ListSummary& summary, const PairText& text) {
  const ListStyle& style = text.style;
  AppendLeftOut(out, summary, style);
  if (!summary.common_values.empty()) {
    out += Counted(summary.common_values.size(), "value is", "values are");
    AppendLine(
        out,
        " held by more than " + std::to_string(kMostSharing) + " users and opened no comparisons",
        style);
    AppendLine(out, "of their own; their holders still met through their other values:", style);
    for (const CommonValue& value : summary.common_values)
      AppendCommonValue(out, value, text);
  }
  AppendRuleKey(out, summary.rules_shown, style);
  const ListCounts& counts = summary.counts;
  out += Counted(counts.above, "pair", "pairs");
  AppendLine(out, " at or above the threshold of " + Bits(summary.threshold) + " bits.", style);
  out += Counted(counts.implied, "pair", "pairs");
  AppendLine(out, " below it are shown in their groups.", style);
  out += Counted(counts.below, "pair", "pairs");
  if (summary.focus) {
    AppendLine(out, " below it, outside any group, were compared all the same.", style);
  } else {
    out += " below it, down to " + Bits(summary.floor) + " bits, ";
    AppendLine(out, summary.below_shown ? "follow the groups." : "were left out; --all shows them.",
               style);
  }
  if (counts.crowd_pairs_unlisted != 0) {
    out += Counted(counts.crowd_pairs_unlisted, "more pair", "more pairs");
    AppendLine(out, " of identical users are not listed one by one.", style);
  }
  AppendVerdictCounts(out, summary, style);
  out += Counted(summary.awaiting, "pair waits", "pairs wait");
  AppendLine(out, " for the operator's verdict (--review).", style);
}

void AppendTsvHeader(std::string& out, const ListStyle& style) {
  AppendTsvCells(out, nullptr);
  out += style.line_end;
}

std::size_t AppendTsvPair(std::string& out, std::size_t rank, const ListedPair& pair,
                          const PairText& text) {
  if (pair.crowd == nullptr) {
    AppendTsvRow(out, rank, pair, text);
    return rank + 1;
  }
  ListedPair row = pair;
  for (std::size_t n = 1; n < pair.crowd->members.size(); ++n) {
    row.b = pair.crowd->members[n];
    AppendTsvRow(out, rank++, row, text);
  }
  return rank;
}

std::string ListDate(DayNumber birthdate) {
  std::array<char, kListDateLength> text;
  return {text.data(), PutListDate(text.data(), birthdate)};
}

namespace {

void AppendTsvRow(std::string& out, std::size_t rank, const ListedPair& pair,
                  const PairText& text) {
  const TsvRow row{rank, pair, text};
  AppendTsvCells(out, &row);
  out += text.style.line_end;
}

}  // namespace

void AppendTsvText(std::string& out, std::string_view stored) {
  // A leading quote would open a quoted cell in a TSV or CSV reader, which
  // then takes in the tabs and lines after it. The marks are ASCII, the
  // same in code page 437 and in UTF-8.
  if (!stored.empty() && std::string_view("=+-@\"").find(stored[0]) != std::string_view::npos)
    out += '\'';
  AppendUtf8FromCp437(out, stored);
}

}  // namespace twinsift
