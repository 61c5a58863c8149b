// Trimming and upper-casing of code page 437 texts.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "util/pstring.h"

namespace twinsift {

// A blank, for trimming, is any code up to 0x20: the space and every control
// character. 0x7F and 0x80..0xFF are not blanks.
constexpr bool IsBlankOrControl(unsigned char c) {
  return c <= 0x20;
}

// The text without leading and trailing blanks, as a view into `text`;
// blanks between words stay. Trailing blanks go first, then leading ones.
constexpr std::string_view TrimBlanksView(std::string_view text) {
  std::size_t end = text.size();
  while (end > 0 && IsBlankOrControl(static_cast<unsigned char>(text[end - 1])))
    --end;
  std::size_t lead = 0;
  while (lead < end && IsBlankOrControl(static_cast<unsigned char>(text[lead])))
    ++lead;
  return text.substr(lead, end - lead);
}

namespace detail {

// Upper case of the codes 0x81 to 0xA7, in code order. Letters with a capital
// of their own in code page 437 map to it; the other accented letters, y with
// diaeresis and the ordinal indicators map to a plain ASCII capital; capitals,
// currency signs and the florin map to themselves.
inline constexpr std::array<unsigned char, 39> kUpperCaseTable = {
    0x9A, 0x90, 0x41, 0x8E, 0x41, 0x8F, 0x80, 0x45,  // 81..88: u e a a a a c e
    0x45, 0x45, 0x49, 0x49, 0x49, 0x8E, 0x8F, 0x90,  // 89..90: e e i i i A A E
    0x92, 0x92, 0x4F, 0x99, 0x4F, 0x55, 0x55, 0x59,  // 91..98: ae AE o o o u u y
    0x99, 0x9A, 0x9B, 0x9C, 0x9D, 0x9E, 0x9F, 0x41,  // 99..A0: O U cent pound yen Pt f a
    0x49, 0x4F, 0x55, 0xA5, 0xA5, 0x41, 0x4F,        // A1..A7: i o u n N a-ord o-ord
};
inline constexpr unsigned char kFirstTableCode = 0x81;
inline constexpr unsigned char kLastTableCode = 0xA7;

constexpr unsigned char UpCaseByRange(unsigned char c) {
  if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 0x20);
  if (c >= kFirstTableCode && c <= kLastTableCode) return kUpperCaseTable[c - kFirstTableCode];
  return c;
}

// UpCaseByRange for every code, so that upper-casing is one lookup.
constexpr std::array<unsigned char, 256> MakeUpperCase() {
  std::array<unsigned char, 256> table{};
  for (unsigned code = 0; code < table.size(); ++code)
    table[code] = UpCaseByRange(static_cast<unsigned char>(code));
  return table;
}
inline constexpr std::array<unsigned char, 256> kUpperCase = MakeUpperCase();

}  // namespace detail

// A text as any terminal shows it as it stands: each byte outside the
// printable ASCII range (a control code such as ESC or BEL, or 0x80 to
// 0xFF, of which 0x9B starts a command on some terminals) as \xHH, and a
// backslash as two, so that what the text says can be read back.
inline std::string ShownAsText(std::string_view text) {
  constexpr char kHex[] = "0123456789ABCDEF";
  std::string shown;
  shown.reserve(text.size());
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (u == '\\') {
      shown += "\\\\";
    } else if (u >= 0x20 && u < 0x7F) {
      shown += c;
    } else {
      shown += "\\x";
      shown += kHex[u >> 4];
      shown += kHex[u & 0xF];
    }
  }
  return shown;
}

// "1 pair" or "3 pairs": the count and the words for one or for more.
inline std::string Counted(std::uint64_t count, std::string_view one, std::string_view more) {
  std::string text = std::to_string(count);
  text += ' ';
  text += count == 1 ? one : more;
  return text;
}

// Upper case by the program's own code page 437 table, never a locale:
// a..z, and the accented small letters 0x81..0xA7 to their capital or to
// the plain capital letter.
constexpr unsigned char UpCaseChar(unsigned char c) {
  return detail::kUpperCase[c];
}

}  // namespace twinsift
