/*
 * Writes the pair list as text, appended to a string the caller owns, either as a two-column
 * listing for people or as tab-separated lines for scripts. The listing is a head, a block per
 * pair and closing counts; the other form is a header and a line per pair. Both take levels and
 * weights ready-made from a ListedPair and look up the users' texts by user number. The functions
 * hold no state, so the order of the output is the order of the calls.
 */
#include "pairs/pair_format.h"

#include <array>
#include <cstdio>

#include "report/report_format.h"
#include "util/cp437.h"
#include "util/text.h"

namespace twinsift {
namespace {

// A field's cell: its name, its level and its bits.
constexpr std::size_t kIndent = 2;
constexpr std::size_t kFieldNameWidth = 13;
// The longest level name, "same number", fills this width exactly. AppendCell subtracts sizes from
// these widths without a check, so a longer name needs a wider column.
constexpr std::size_t kLevelWidth = 11;
constexpr std::size_t kBitsWidth = 6;
constexpr std::size_t kCellGap = 4;
// A cell is 30 wide, so the right-hand column starts at 2 + 30 + 4 = 36 and a row ends at 66.
constexpr std::size_t kCellWidth = kFieldNameWidth + kLevelWidth + kBitsWidth;

// The fields in the two columns of a pair's cells, row by row.
constexpr std::array<Field, 2> kNames = {Field::kFirstName, Field::kFamilyName};
// One row more than the names have: the free cell on the left of the third row takes the note
// about swapped names.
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

// Counts bytes from `line_start`, as `out` already holds earlier lines. Bytes equal columns here
// because the cells are plain ASCII. A line already past the column is left alone; without the
// test the subtraction would wrap round.
void PadTo(std::string& out, std::size_t line_start, std::size_t column) {
  if (out.size() - line_start < column) out.append(column - (out.size() - line_start), ' ');
}

void AppendCell(std::string& out, const ListedPair& pair, Field field) {
  const auto n = static_cast<std::size_t>(field);
  const std::string_view name = FieldName(field);
  const std::string_view level = LevelName(pair.comparison.levels[n]);
  const std::string bits = SignedBits(pair.weights.bits[n]);
  out += name;
  out.append(kFieldNameWidth - name.size(), ' ');
  out += level;
  // One run of blanks serves both columns and sets the bits flush right: "same" and "+6.4" leave
  // 17 - 4 - 4 = 9 blanks between them.
  out.append(kLevelWidth + kBitsWidth - level.size() - bits.size(), ' ');
  out += bits;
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

DupEntry ShownEntry(const ShownUser& user, std::uint16_t record_number) {
  return {PString<kListedNameLength>{user.name.view()},
          PString<kListedPhoneLength>{user.phone.view()},
          {},
          record_number,
          user.birthdate};
}

std::string_view StatusNote(PairStatus status) {
  switch (status) {
    case PairStatus::kAbove:
      return "";
    case PairStatus::kImplied:
      return ", below the threshold, in the group";
    case PairStatus::kBelow:
      return ", below the threshold";
  }
  // Reached only by a value that no case names.
  return "";
}

std::string_view StatusWord(PairStatus status) {
  switch (status) {
    case PairStatus::kAbove:
      return "above";
    case PairStatus::kImplied:
      return "implied";
    case PairStatus::kBelow:
      return "below";
  }
  return "";
}

// Records count from 1 and users from 0. The result fits 16 bits for users up to 65534.
std::uint16_t RecordOf(std::uint16_t user) {
  return static_cast<std::uint16_t>(user + 1);
}

void AppendNumber(std::string& out, std::uint64_t number) {
  out += std::to_string(number);
}

void AppendPlural(std::string& out, std::uint64_t count, std::string_view one,
                  std::string_view many) {
  AppendNumber(out, count);
  out += ' ';
  out += count == 1 ? one : many;
}

// yyyy-mm-dd, or nothing for no date.
void AppendIsoDate(std::string& out, DayNumber birthdate) {
  if (birthdate == kNoDate) return;
  const CalendarDate date = SplitDayNumber(birthdate);
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
  out += text;
}

// Each cell brings its own leading tab, so an empty phone or date still holds its column. The text
// is converted into `utf8` first because AppendTsvText must see where the cell's text begins.
void AppendTsvUser(std::string& out, std::uint16_t user, const PairText& text) {
  const ShownUser& shown = text.users[user];
  std::string utf8;
  out += '\t';
  AppendUtf8FromCp437(utf8, TrimBlanksView(shown.name.view()));
  AppendTsvText(out, utf8);
  out += '\t';
  utf8.clear();
  AppendUtf8FromCp437(utf8, shown.phone.view());
  AppendTsvText(out, utf8);
  out += '\t';
  AppendIsoDate(out, shown.birthdate);
}

}  // namespace

std::string Bits(MilliBits bits) {
  // Widened before the sign is turned, so that the lowest value of a narrower type does not
  // overflow.
  const std::int64_t magnitude = bits < 0 ? -std::int64_t{bits} : bits;
  // Adding 50 to the magnitude rounds halves away from zero: -4250 gives 4300 / 100 = 43 tenths,
  // shown as "-4.3". -49 gives 0 tenths, and the next line then drops the sign.
  const std::int64_t tenths = (magnitude + 50) / 100;
  std::string text = tenths == 0 || bits >= 0 ? "" : "-";
  text += std::to_string(tenths / 10);
  text += '.';
  text += static_cast<char>('0' + tenths % 10);
  return text;
}

std::string SignedBits(MilliBits bits) {
  const std::string text = Bits(bits);
  // Tests the rounded text, not the number: 30 is above zero but reads "0.0" and gets no plus.
  return text[0] == '-' || text == "0.0" ? text : "+" + text;
}

void AppendListHead(std::string& out, MilliBits threshold, const ListStyle& style) {
  AppendLine(out,
             "Likely twins, strongest first: pairs whose weights add up to " + Bits(threshold) +
                 " bits or more.",
             style);
  // The percentage is written straight after "0.", so it must have two digits: 91 reads as 0.91,
  // but 5 would read as 0.5.
  AppendLine(out,
             "At that threshold a pair is a twin with a probability of 0." +
                 std::to_string(kThresholdPercent) + ", if 1 user in " +
                 std::to_string(kPriorOneIn),
             style);
  AppendLine(out, "registered twice. Per field: how far the two agree, and the bits that added.",
             style);
  AppendLine(out, "", style);
}

void AppendPair(std::string& out, std::size_t rank, const ListedPair& pair, const PairText& text) {
  out += "Pair ";
  AppendNumber(out, rank);
  if (pair.group != 0) {
    out += ", group ";
    AppendNumber(out, pair.group);
  }
  out += ": ";
  out += Bits(pair.weights.total);
  out += " bits";
  out += StatusNote(pair.status);
  AppendLine(out, "", text.style);
  AppendCells(out, pair, text.style);
  for (const std::uint16_t user : {pair.a, pair.b}) {
    out.append(kIndent, ' ');
    const ReportLine line = FormatUserColumns(ShownEntry(text.users[user], RecordOf(user)));
    // The columns are laid out in the stored one-byte characters and converted afterwards.
    // Converted first, an accented letter would take several bytes and upset the widths.
    AppendStored(out, line.view(), text.style);
    AppendLine(out, "", text.style);
  }
  AppendLine(out, "", text.style);
}

void AppendLastLines(std::string& out, const ListSummary& summary, const ListStyle& style) {
  if (summary.users_left_out != 0) {
    out += "Only the first ";
    AppendNumber(out, summary.users);
    out += " users were compared; ";
    AppendPlural(out, summary.users_left_out, "user", "users");
    AppendLine(out, " after them were left out.", style);
  }
  if (summary.let_go != 0) {
    AppendPlural(out, summary.let_go, "weaker pair", "weaker pairs");
    AppendLine(out, " did not fit in the list's room and were left out.", style);
  }
  // These counts appear even when they are zero, unlike the two notes above.
  AppendPlural(out, summary.above, "pair", "pairs");
  AppendLine(out, " at or above the threshold of " + Bits(summary.threshold) + " bits.", style);
  AppendPlural(out, summary.below, "pair", "pairs");
  out += " below it, down to " + Bits(summary.floor) + " bits, ";
  AppendLine(out, summary.below_shown ? "follow the groups." : "were left out; --all shows them.",
             style);
}

// The columns must stay in step with AppendTsvPair: six for the pair, two for each of the five
// fields, one for the swap and three for each user, 23 in all.
void AppendTsvHeader(std::string& out, const ListStyle& style) {
  out += "rank\tstatus\tgroup\tweight\trecord_1\trecord_2";
  for (std::size_t n = 0; n < kFieldCount; ++n) {
    std::string name(FieldName(static_cast<Field>(n)));
    for (char& c : name) {
      if (c == ' ') c = '_';
    }
    out += '\t' + name + "_level\t" + name + "_bits";
  }
  out += "\tnames_swapped";
  for (const std::string_view user : {"1", "2"}) {
    for (const std::string_view column : {"name", "phone", "birthdate"}) {
      out += '\t';
      out += column;
      out += '_';
      out += user;
    }
  }
  out += style.line_end;
}

void AppendTsvPair(std::string& out, std::size_t rank, const ListedPair& pair,
                   const PairText& text) {
  AppendNumber(out, rank);
  out += '\t';
  out += StatusWord(pair.status);
  out += '\t';
  // Group 0 means no group and leaves the cell empty; its tab is already written.
  if (pair.group != 0) AppendNumber(out, pair.group);
  out += '\t' + Bits(pair.weights.total);
  out += '\t';
  AppendNumber(out, RecordOf(pair.a));
  out += '\t';
  AppendNumber(out, RecordOf(pair.b));
  for (std::size_t n = 0; n < kFieldCount; ++n) {
    out += '\t';
    out += LevelName(pair.comparison.levels[n]);
    // Bits rather than SignedBits, so a positive weight has no plus and reads as a plain number.
    out += '\t' + Bits(pair.weights.bits[n]);
  }
  out += pair.comparison.swapped ? "\tyes" : "\tno";
  AppendTsvUser(out, pair.a, text);
  AppendTsvUser(out, pair.b, text);
  out += text.style.line_end;
}

void AppendTsvText(std::string& out, std::string_view utf8) {
  // The test for empty text guards the look at the first character. Weights do not pass through
  // here, so a negative one keeps its minus without a quote before it.
  if (!utf8.empty() && (utf8[0] == '=' || utf8[0] == '+' || utf8[0] == '-' || utf8[0] == '@'))
    out += '\'';
  out += utf8;
}

}  // namespace twinsift
