#include "util/text.h"
#include "util/fold.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "test_support.h"

namespace twinsift {
namespace {

using namespace std::string_view_literals;

TEST(TrimBlanksView, RemovesBlanksAndControlCharactersAtBothEndsOnly) {
  // The sv suffix keeps a literal's full length; without it the text would end at the embedded NUL
  // and what follows would go untested.
  const std::vector<std::pair<std::string_view, std::string_view>> cases = {
      {"", ""},
      {" \t\r\n\0 \x1F"sv, ""},
      {"  JOHN  SMITH ", "JOHN  SMITH"},
      {"\t\0x\r"sv, "x"},
      {"\xFF"
       "ab\x7F",
       "\xFF"
       "ab\x7F"},
      {"\x7F ", "\x7F"},
  };
  for (const auto& [text, trimmed] : cases) {
    EXPECT_EQ(TrimBlanksView(text), trimmed) << "text of " << text.size();
  }
}

// (code, upper case) for every code the 39-entry table covers.
constexpr std::pair<unsigned char, unsigned char> kAccentedUpperCase[] = {
    {0x81, 0x9A}, {0x82, 0x90}, {0x83, 0x41}, {0x84, 0x8E}, {0x85, 0x41}, {0x86, 0x8F},
    {0x87, 0x80}, {0x88, 0x45}, {0x89, 0x45}, {0x8A, 0x45}, {0x8B, 0x49}, {0x8C, 0x49},
    {0x8D, 0x49}, {0x8E, 0x8E}, {0x8F, 0x8F}, {0x90, 0x90}, {0x91, 0x92}, {0x92, 0x92},
    {0x93, 0x4F}, {0x94, 0x99}, {0x95, 0x4F}, {0x96, 0x55}, {0x97, 0x55}, {0x98, 0x59},
    {0x99, 0x99}, {0x9A, 0x9A}, {0x9B, 0x9B}, {0x9C, 0x9C}, {0x9D, 0x9D}, {0x9E, 0x9E},
    {0x9F, 0x9F}, {0xA0, 0x41}, {0xA1, 0x49}, {0xA2, 0x4F}, {0xA3, 0x55}, {0xA4, 0xA5},
    {0xA5, 0xA5}, {0xA6, 0x41}, {0xA7, 0x4F},
};

// Printable ASCII as it stands; every other byte, and the backslash, in a
// form that does nothing on a terminal and reads back.
TEST(ShownAsText, ControlCodesAndHighBytesAsHex) {
  const struct {
    std::string_view text;
    std::string_view shown;
  } cases[] = {
      {"maybe", "maybe"},
      {"", ""},
      {"\x1B[2J", "\\x1B[2J"},
      {"ding\a", "ding\\x07"},
      {"\x9B"
       "31m",
       "\\x9B31m"},
      {"caf\x82", "caf\\x82"},
      {"a\\b", "a\\\\b"},
      {"tab\there\x7F", "tab\\x09here\\x7F"},
      {std::string_view("nul\0", 4), "nul\\x00"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ShownAsText(c.text), c.shown) << c.shown;
}

TEST(UpCaseChar, FollowsTheCodePage437TableForEveryCode) {
  unsigned char expected[256];
  for (int c = 0; c < 256; ++c)
    expected[c] = static_cast<unsigned char>(c);
  for (int c = 'a'; c <= 'z'; ++c)
    expected[c] = static_cast<unsigned char>(c - 32);
  for (const auto& [code, upper] : kAccentedUpperCase)
    expected[code] = upper;
  for (int c = 0; c < 256; ++c) {
    EXPECT_EQ(UpCaseChar(static_cast<unsigned char>(c)), expected[c]) << "code " << c;
  }
  // 0x7B is the code after 'z', 0x80 the one before the accented table and 0xE1 lies beyond it:
  // three neighbours that must stay unchanged.
  EXPECT_EQ(UpCaseChar(0x7B), 0x7B);
  EXPECT_EQ(UpCaseChar(0x80), 0x80);
  EXPECT_EQ(UpCaseChar(0xE1), 0xE1);
}

// Folding and upper case are one table: a code folds to a letter exactly
// when its capital does, to the same one, and accented capitals to the
// plain letter (the ordinal indicators to A and O, as upper case takes them).
TEST(FoldedLetter, IsTheUpperCaseWithoutItsAccent) {
  for (unsigned code = 0; code < 256; ++code) {
    const auto c = static_cast<unsigned char>(code);
    EXPECT_EQ(FoldedLetter(c), FoldedLetter(UpCaseChar(c))) << code;
  }
  const std::pair<unsigned char, unsigned char> cases[] = {
      {'a', 'A'},  {'Z', 'Z'},  {0x87, 'C'}, {0x80, 'C'}, {0x91, 'A'}, {0x94, 'O'}, {0xA4, 'N'},
      {0xA6, 'A'}, {0xA7, 'O'}, {0xE1, 'S'}, {'1', 0},    {0x9C, 0},   {' ', 0},    {0xE0, 0},
  };
  for (const auto& [code, letter] : cases)
    EXPECT_EQ(FoldedLetter(code), letter) << static_cast<int>(code);
}

}  // namespace
}  // namespace twinsift
