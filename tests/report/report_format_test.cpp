#include "report/report_format.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "test_support.h"

namespace twinsift {
namespace {

using testing::Bytes;
using testing::S;

TEST(ShortName, FitsTheNameIntoTwentyFourCharacters) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"John Smith", "John Smith" + std::string(14, ' ')},
      {"  John Smith \t", "John Smith" + std::string(14, ' ')},
      {"Exactly Twenty-Four Char", "Exactly Twenty-Four Char"},
      {"Mary Elizabeth Montgomery", "M. Elizabeth Montgomery "},
      {"Christopher Alexander Montgomery", "C. Alexander Montgomery "},
      {"Bartholomew Fitzgerald-Worthington", "B. Fitzgerald-Worthingto"},
      {std::string(30, 'q'), std::string(24, 'q')},
      {"", std::string(24, ' ')},
  };
  for (const auto& [name, shown] : cases)
    EXPECT_EQ(Bytes(ShortName(name, 24)), shown) << name;
}

TEST(ShortName, OtherWidthsNeverGiveMoreThanTwentyFour) {
  EXPECT_EQ(Bytes(ShortName("Ann Lee", 5)), "A. Le");
  EXPECT_EQ(Bytes(ShortName("Ann Lee", 0)), "");
  EXPECT_EQ(Bytes(ShortName("Ann Lee", -3)), "");
  EXPECT_EQ(Bytes(ShortName("Ann Lee", 200)), "Ann Lee" + std::string(17, ' '));
}

DupEntry Entry(std::uint16_t record, std::string name, std::string phone, DayNumber birthdate,
               std::string password) {
  return {PString<37>{name}, PString<12>{phone}, PString<14>{password}, record, birthdate};
}

TEST(FormatDupLine, TheSixtySevenCharacterExample) {
  const std::string expected = "  123 John Smith" + std::string(14, ' ') + " 555-555-0100" +
                               "  03-15-90  ******" + std::string(6, ' ');
  const ReportLine line = FormatDupLine(Entry(123, "John Smith", "555-555-0100", 142518, "secret"));
  EXPECT_EQ(line.size(), 67u);
  EXPECT_EQ(Bytes(line), expected);
}

TEST(FormatDupLine, ColumnEdgeCases) {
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
    EXPECT_EQ(Bytes(FormatDupLine(entry)), text) << entry.record_number;
  }
}

// Each member's line as FormatDupLine makes it, with its line end, then
// the group's empty line; birthdates repeated or not.
TEST(PutGroupLines, EveryMembersLineThenTheEmptyLine) {
  const std::vector<DupEntry> members = {
      Entry(1, "Al", "1", 0, "p"),
      Entry(22, "Mary Ann de la Cruz Fernandez", "212-555-0147", 142518, std::string(14, 'x')),
      Entry(333, "Bo", "", 142518, ""),
      Entry(4444, "Cy", "404-555-0123", kNoDate, "secret"),
      Entry(65535, "Di", "1", kNoDate, std::string(12, 'y')),
  };
  std::string expected;
  for (const DupEntry& member : members)
    expected += Bytes(FormatDupLine(member)) + "\r\n";
  expected += "\r\n";
  std::string text(GroupLinesRoom(members.size()), '\0');
  text.resize(PutGroupLines(members, text.data()));
  EXPECT_EQ(text, expected);
}

}  // namespace
}  // namespace twinsift
