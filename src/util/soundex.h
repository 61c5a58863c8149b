// The program's Soundex variant: a text's first character, upper-cased,
// followed by three digits 0..6 for the sounds of the consonants after it.
#pragma once

#include <array>
#include <string_view>

#include "util/pstring.h"
#include "util/text.h"

namespace twinsift {

using SoundexString = PString<4>;

namespace detail {

// Digit character of each code, or 0 for none. Capital and small ASCII
// letters share their entry; every code from 0x80 up has none.
constexpr std::array<unsigned char, 256> MakeSoundexTable() {
  std::array<unsigned char, 256> table{};
  const auto put = [&table](std::string_view letters, unsigned char digit) {
    for (char c : letters) {
      const auto upper = static_cast<unsigned char>(c);
      table[upper] = digit;
      table[upper + 0x20] = digit;
    }
  };
  put("BFPV", '1');
  put("CGJKQSXZ", '2');
  put("DT", '3');
  put("L", '4');
  put("MN", '5');
  put("R", '6');
  return table;
}

inline constexpr std::array<unsigned char, 256> kSoundexTable = MakeSoundexTable();
inline constexpr std::size_t kSoundexLength = 4;

}  // namespace detail

// Always exactly 4 characters. Two rules differ from common Soundex:
//  - "previous" starts as the upper-cased first character itself, not its
//    digit, so Pfister is P123 and Lloyd L430;
//  - characters without a digit (vowels, H, W, Y, anything not an ASCII
//    letter) never separate equal digits: Tymczak is T520, Honeyman H500.
// The text is used as given; callers trim it where they need to.
inline SoundexString SoundexCode(std::string_view text) {
  SoundexString code{std::string_view("0000")};
  if (text.empty()) return code;
  const unsigned char first = UpCaseChar(static_cast<unsigned char>(text[0]));
  code.Set(0, first);
  unsigned char previous = first;
  std::size_t next = 1;
  for (std::size_t i = 1; i < text.size(); ++i) {
    const unsigned char digit = detail::kSoundexTable[static_cast<unsigned char>(text[i])];
    if (digit == 0 || digit == previous) continue;
    code.Set(next++, digit);
    if (next == detail::kSoundexLength) break;
    previous = digit;
  }
  return code;
}
inline SoundexString SoundexCode(const Str255& text) {
  return SoundexCode(text.view());
}

}  // namespace twinsift
