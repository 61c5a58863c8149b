#include "util/soundex.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "test_support.h"

namespace twinsift {
namespace {

using testing::Bytes;
using testing::S;

TEST(SoundexCode, WorkedExamplesAndTheTwoUnusualRules) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", "0000"},
      {"a", "A000"},
      {"smith", "S530"},
      {"SMITH", "S530"},
      {"Tymczak", "T520"},  // no-digit letters never separate equal digits
      {"Honeyman", "H500"},
      {"Pfister", "P123"},  // previous starts as the letter P, not its digit
      {"Lloyd", "L430"},
      {"Lee", "L000"},
      {"Robert", "R163"},
      {"Rupert", "R163"},
      {"Ashcraft", "A261"},
      {"Washington", "W252"},
      {"\x82lan",
       "\x90"
       "450"},  // accented first letter upper-cased by the table
      {"n\x82"
       "e",
       "N000"},          // accented letters after the first have no digit
      {" Lee", " 400"},  // not trimmed: the blank is the first character
      {"2SC", "2000"},   // digit character 2 counts as previous
      {"1234", "1000"},
      {"Jo-Anne", "J500"},
  };
  for (const auto& [text, code] : cases)
    EXPECT_EQ(Bytes(SoundexCode(S(text))), code) << text;
}

TEST(SoundexCode, StopsAfterThreeDigitsOfALongText) {
  std::string consonants;
  while (consonants.size() < 255)
    consonants += "bcd";
  consonants.resize(255);
  EXPECT_EQ(Bytes(SoundexCode(S(consonants))), "B231");
}

// Each letter, in either case, after a first character whose own digit
// could get in the way of none: its table digit, or no digit at all.
TEST(SoundexCode, EveryLetterAfterTheFirstGivesItsTableDigit) {
  const std::vector<std::pair<std::string, char>> table = {
      {"AEIOUHWY", '0'}, {"BFPV", '1'}, {"CGJKQSXZ", '2'}, {"DT", '3'},
      {"L", '4'},        {"MN", '5'},   {"R", '6'},
  };
  for (const auto& [letters, digit] : table) {
    for (const char letter : letters) {
      for (const char c : {letter, static_cast<char>(letter + ('a' - 'A'))}) {
        const std::string code = {'A', digit, '0', '0'};
        EXPECT_EQ(Bytes(SoundexCode(S(std::string("a") + c))), code) << c;
      }
    }
  }
}

}  // namespace
}  // namespace twinsift
