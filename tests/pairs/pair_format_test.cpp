#include "pairs/pair_format.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace twinsift {
namespace {

// Thousandths of a bit to one decimal, half away from zero.
TEST(Bits, OneDecimalRoundedHalfAwayFromZero) {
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
  pair.b = 65534;
  pair.group = 65535;
  pair.status = PairStatus::kImplied;
  pair.comparison.levels = {Level::kShortForm, Level::kDifferent, Level::kSameNumber,
                            Level::kDifferent, Level::kDifferent};
  pair.comparison.swapped = true;
  pair.weights.bits = {-15999, -15999, -15999, -15999, -15999};
  pair.weights.total = -79995;
  std::vector<ShownUser> users(65535, ShownUser{});
  for (ShownUser& user : users) {
    user.name = FixedText<kNameRoom>{std::string(68, 'W')};
    user.phone = FixedText<kPhoneRoom>{"+1 212 555 1"};
  }
  std::string out;
  AppendListHead(out, 99999, {});
  AppendPair(out, 9999999, pair, {users, {}});
  AppendLastLines(out, {99999, 99999, 9999999, 9999999, false, 0, 65535, 0}, {});
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);)
    EXPECT_LE(line.size(), 80u) << line;
}

}  // namespace
}  // namespace twinsift
