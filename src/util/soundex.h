// The program's Soundex variant: a text's first character, upper-cased,
// followed by three digits 0..6 for the sounds of the consonants after it.
#pragma once

#include <string_view>

#include "util/pstring.h"

namespace twinsift {

using SoundexString = PString<4>;

// Always exactly 4 characters. Two rules differ from common Soundex:
//  - "previous" starts as the upper-cased first character itself, not its
//    digit, so Pfister is P123 and Lloyd L430;
//  - characters without a digit (vowels, H, W, Y, anything not an ASCII
//    letter) never separate equal digits: Tymczak is T520, Honeyman H500.
// The text is used as given; callers trim it where they need to.
SoundexString SoundexCode(std::string_view text);
inline SoundexString SoundexCode(const Str255& text) {
  return SoundexCode(text.view());
}

}  // namespace twinsift
