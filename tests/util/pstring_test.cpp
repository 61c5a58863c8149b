/*
 * Checks that PString cuts text to its maximum length, ignores appends once full, and orders by
 * unsigned byte with a prefix before the longer text.
 */
#include "util/pstring.h"

#include <gtest/gtest.h>

#include <string>

namespace twinsift {
namespace {

TEST(PString, AssigningALongerTextKeepsItsFirstCharacters) {
  const PString<5> cut{std::string_view("abcdefgh")};
  EXPECT_EQ(cut.view(), "abcde");
  const Str255 wide{std::string(300, 'x')};
  EXPECT_EQ(wide.size(), 255u);
  const PString<3> narrowed{Str255{std::string_view("12345")}};
  EXPECT_EQ(narrowed.view(), "123");
}

TEST(PString, AppendStopsAtTheMaximum) {
  PString<2> text;
  for (const char c : std::string_view("xyz"))
    text.Append(static_cast<unsigned char>(c));
  EXPECT_EQ(text.view(), "xy");
  EXPECT_EQ(text.size(), 2u);
}

TEST(PString, ComparesAsUnsignedBytesAndShorterFirst) {
  using S = Str255;
  EXPECT_LT(S{std::string_view("\x7F")}, S{std::string_view("\x80")});
  EXPECT_LT(S{std::string_view("Z")}, S{std::string_view("\xE1")});
  EXPECT_LT(S{std::string_view("AB")}, S{std::string_view("ABC")});
  EXPECT_EQ(S{std::string_view("AB")}, PString<2>{std::string_view("AB")});
  // The explicit length is needed because a view built from the literal alone would stop at the
  // NUL and be empty, making both sides equal.
  EXPECT_LT(S{}, S{std::string_view("\0", 1)});
}

}  // namespace
}  // namespace twinsift
