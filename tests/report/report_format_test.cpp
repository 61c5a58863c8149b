/*
 * Checks the text of the report's member lines, character by character. Entry builds a member and
 * MemberLine formats it alone through PutMemberLines, so the column tests exercise the same code
 * as the test of several lines. That last test then uses MemberLine's results as its expected
 * text, and so relies on the column tests for the layout itself.
 */
#include "report/report_format.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "test_support.h"

namespace twinsift {
namespace {

DupEntry Entry(std::uint16_t record, std::string name, std::string phone, DayNumber birthdate,
               std::string password);

// A member's line as the report has it, without its line end.
std::string MemberLine(const DupEntry& member) {
  // The room is only an upper bound: the text is cut to the length PutMemberLines returns, then
  // loses the two characters of its line end.
  std::string text(MemberLinesRoom(1), '\0');
  const std::uint16_t alone = 0;
  text.resize(PutMemberLines({&member, 1}, {&alone, 1}, text.data()));
  return text.substr(0, text.size() - 2);
}

// A name over 24 characters first has its first word cut to an initial, and only what is still too
// long loses its end. "Mary Elizabeth Montgomery" has 25 and becomes 23 plus one blank; "B.
// Fitzgerald-Worthington" still has 25 and loses its last letter. A name without a space has no
// first word to shorten and is just cut.
TEST(MemberLine, FitsTheNameIntoTwentyFourCharacters) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"John Smith", "John Smith" + std::string(14, ' ')},
      {"  John Smith \t", "John Smith" + std::string(14, ' ')},
      // Trimmed at the end only, and codes inside a name kept.
      {"John Smith\x1a\x1a  ", "John Smith" + std::string(14, ' ')},
      {std::string("Jo\0n", 4), std::string("Jo\0n", 4) + std::string(20, ' ')},
      {"Exactly Twenty-Four Char", "Exactly Twenty-Four Char"},
      {"Mary Elizabeth Montgomery", "M. Elizabeth Montgomery "},
      {"Christopher Alexander Montgomery", "C. Alexander Montgomery "},
      {"Bartholomew Fitzgerald-Worthington", "B. Fitzgerald-Worthingto"},
      {std::string(30, 'q'), std::string(24, 'q')},
      {"", std::string(24, ' ')},
  };
  // The name column starts at 6, after five places for the record number and a blank.
  for (const auto& [name, shown] : cases)
    EXPECT_EQ(MemberLine(Entry(1, name, "", kNoDate, "")).substr(6, 24), shown) << name;
}

DupEntry Entry(std::uint16_t record, std::string name, std::string phone, DayNumber birthdate,
               std::string password) {
  // The members stand in another order than the arguments: the password comes before the record
  // number and the birthdate.
  return {PString<37>{name}, PString<12>{phone}, PString<14>{password}, record, birthdate};
}

TEST(MemberLine, TheSixtySevenCharacterExample) {
  const std::string expected = "  123 John Smith" + std::string(14, ' ') + " 555-555-0100" +
                               "  03-15-90  ******" + std::string(6, ' ');
  const std::string line = MemberLine(Entry(123, "John Smith", "555-555-0100", 142518, "secret"));
  // 5 + 1 + 24 for number and name, 1 + 12 for the phone, 2 + 8 for the date and 2 + 12 for the
  // password make 67.
  EXPECT_EQ(line.size(), 67u);
  EXPECT_EQ(line, expected);
}

// The phone is not padded, so a short one moves the date to the left. The password shows as one
// asterisk per character, filled with blanks to 12 but not cut there: 14 characters make a longer
// line. A missing date keeps its dashes and its width of eight.
TEST(MemberLine, ColumnEdgeCases) {
  const std::string name = "Al" + std::string(22, ' ');
  const std::vector<std::pair<DupEntry, std::string>> cases = {
      {Entry(7, "Al", "1", 0, "p"), "    7 " + name + " 1  01-01-00  *" + std::string(11, ' ')},
      {Entry(4711, "Al", "", kNoDate, ""), " 4711 " + name +
                                               "   "
                                               "  -  -  "
                                               "  " +
                                               std::string(12, ' ')},
      {Entry(65535, "Al", "1", 0, std::string(12, 'x')),
       "65535 " + name + " 1  01-01-00  " + std::string(12, '*')},
      {Entry(1, "Al", "1", 0, std::string(14, 'x')),
       "    1 " + name + " 1  01-01-00  " + std::string(14, '*')},
  };
  for (const auto& [entry, text] : cases) {
    EXPECT_EQ(MemberLine(entry), text) << entry.record_number;
  }
}

// Each member's line as it is on its own, in the order given, with its
// line end: the date column of a birthdate repeated from the member before
// is the same as one worked out afresh.
TEST(PutMemberLines, EveryMembersLineInTheOrderGiven) {
  const std::vector<DupEntry> members = {
      Entry(1, "Al", "1", 0, "p"),
      Entry(22, "Mary Ann de la Cruz Fernandez", "212-555-0147", 142518, std::string(14, 'x')),
      Entry(333, "Bo", "", 142518, ""),
      Entry(4444, "Cy", "404-555-0123", kNoDate, "secret"),
      Entry(65535, "Di", "1", kNoDate, std::string(12, 'y')),
  };
  // These are positions in `members`, not record numbers: the first line out is that of record
  // 65535.
  const std::vector<std::uint16_t> order = {4, 2, 0, 1, 3};
  std::string expected;
  for (const std::uint16_t position : order)
    expected += MemberLine(members[position]) + "\r\n";
  std::string text(MemberLinesRoom(members.size()), '\0');
  text.resize(PutMemberLines(members, order, text.data()));
  EXPECT_EQ(text, expected);
}

}  // namespace
}  // namespace twinsift
