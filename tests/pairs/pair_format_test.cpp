/*
 * Checks how a pair list is turned into text, from single numbers and cells up to whole blocks of
 * lines. The first two tests compare small conversions with fixed strings. The last fills its
 * structures with extreme values, appends the output of several functions to one string and then
 * measures that string line by line, so it checks width and not wording.
 */
#include "pairs/pair_format.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace twinsift {
namespace {

// Thousandths of a bit to one decimal, half away from zero.
TEST(Bits, OneDecimalRoundedHalfAwayFromZero) {
  // The sign follows the rounded value: 49 and -49 both give a bare 0.0, while 50 gives +0.1 from
  // SignedBits.
  const struct {
    MilliBits milli;
    std::string bits;
    std::string signed_bits;
  } cases[] = {
      {0, "0.0", "0.0"},        {49, "0.0", "0.0"},      {-49, "0.0", "0.0"},
      {50, "0.1", "+0.1"},      {-50, "-0.1", "-0.1"},   {12149, "12.1", "+12.1"},
      {12150, "12.2", "+12.2"}, {-4322, "-4.3", "-4.3"}, {-9999, "-10.0", "-10.0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Bits(c.milli), c.bits) << c.milli;
    EXPECT_EQ(SignedBits(c.milli), c.signed_bits) << c.milli;
  }
}

// A leading =, +, - or @ gets an apostrophe put before it, so a phone such as +1 212 is quoted
// too; Ann and empty text go out unchanged.
TEST(AppendTsvText, ACellThatASpreadsheetWouldRunIsKeptAsText) {
  for (const auto& [text, cell] :
       {std::pair{"=1+1", "'=1+1"}, std::pair{"+1 212", "'+1 212"}, std::pair{"-x", "'-x"},
        std::pair{"@sum", "'@sum"}, std::pair{"Ann", "Ann"}, std::pair{"", ""}}) {
    std::string out;
    AppendTsvText(out, text);
    EXPECT_EQ(out, cell) << text;
  }
}

// The widest pair there can be still fits in 80 columns: the longest
// field and level names, two-digit bits of either sign, the longest
// record number and a name and phone of the field's full length.
TEST(AppendPair, FitsInEightyColumns) {
  ListedPair pair;
  pair.a = 65533;
  // Indexes count from 0, so 65534 is the last entry of the 65535 users below.
  pair.b = 65534;
  pair.group = 65535;
  pair.status = PairStatus::kImplied;
  pair.comparison.levels = {
      LevelOf(Field::kFirstName, "short form"), LevelOf(Field::kFamilyName, "different"),
      LevelOf(Field::kPhone, "same number"), LevelOf(Field::kBirthdate, "generation"),
      LevelOf(Field::kPassword, "different")};
  pair.comparison.swapped = true;
  pair.weights.bits = {-15999, -15999, -15999, -15999, -15999};
  pair.weights.total = -79995;
  pair.probability = 9999;
  std::vector<ShownUser> users(65535, ShownUser{});
  for (ShownUser& user : users) {
    user.name = FixedText<kNameRoom>{std::string(68, 'W')};
    user.phone = FixedText<kPhoneRoom>{"+1 212 555 1"};
  }
  pair.weights.capped = 0b10100;
  Crowd crowd;
  for (std::uint16_t user = 0; user < 65535; ++user)
    crowd.members.push_back(user);
  ListedPair crowd_pair = pair;
  crowd_pair.a = 0;
  crowd_pair.b = 1;
  crowd_pair.crowd = &crowd;
  const std::vector<CommonValue> common = {
      {Feature::kPhoneNumber, 65534, 65535}, {Feature::kLastSeven, 65534, 65535},
      {Feature::kWholeName, 65534, 65535},   {Feature::kPassword, 65534, 65535},
      {Feature::kBirthdate, 65534, 65535},   {Feature::kFirstCheckKey, 65534, 65535},
  };
  ListSummary summary;
  summary.threshold = summary.floor = 99999;
  // The last count is 65535 * 65534 / 2, the number of pairs 65535 users can form; 4294967295 is
  // the largest 32-bit unsigned value.
  summary.counts = {4294967295u, 4294967295u, 4294967295u, 65535, 2147385345u};
  summary.below_shown = true;
  summary.left_out = {4294967295u, 4294967295u, 65535};
  summary.users = 65535;
  summary.users_left_out = 4294967295u;
  summary.common_values = common;
  summary.rules_shown = 0b1111;
  summary.twin_pairs = 4294967295u;
  std::string out;
  // The text is not cleared between the two passes, so the check below covers the lines of both.
  for (const bool focus : {false, true}) {
    summary.focus = focus ? std::optional<std::uint16_t>(65535) : std::nullopt;
    AppendListHead(out, summary, {});
    AppendPair(out, 9999999, pair, {users, {}});
    AppendPair(out, 999999, crowd_pair, {users, {}});
    AppendLastLines(out, summary, {users, {}});
  }
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);)
    EXPECT_LE(line.size(), 80u) << line;
}

}  // namespace
}  // namespace twinsift
