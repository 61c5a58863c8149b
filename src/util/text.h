// Trimming, padding and upper-casing of code page 437 texts.
#pragma once

#include <cstdint>
#include <string_view>

#include "util/pstring.h"

namespace twinsift {

// A blank, for trimming, is any code up to 0x20: the space and every control
// character. 0x7F and 0x80..0xFF are not blanks.
constexpr bool IsBlankOrControl(unsigned char c) {
  return c <= 0x20;
}

// The text without leading and trailing blanks; blanks between words stay.
Str255 TrimBlanks(const Str255& text);
// The same, as a view into `text`.
std::string_view TrimBlanksView(std::string_view text);

// The text lengthened on the right with `fill` to `width` characters; a text
// already that long or longer comes back unchanged, never cut.
Str255 PadRightWith(const Str255& text, unsigned char fill, std::uint8_t width);
Str255 PadRight(const Str255& text, std::uint8_t width);

// Upper case by the program's own code page 437 table, never a locale:
// a..z, and the accented small letters 0x81..0xA7 to their capital or to
// the plain capital letter.
unsigned char UpCaseChar(unsigned char c);
Str255 UpCaseString(const Str255& text);

}  // namespace twinsift
