#include "util/text.h"

#include <array>

namespace twinsift {
namespace {

// Upper case of the codes 0x81 to 0xA7, in code order. Letters with a capital
// of their own in code page 437 map to it; the other accented letters, y with
// diaeresis and the ordinal indicators map to a plain ASCII capital; capitals,
// currency signs and the florin map to themselves.
constexpr std::array<unsigned char, 39> kUpperCaseTable = {
    0x9A, 0x90, 0x41, 0x8E, 0x41, 0x8F, 0x80, 0x45,  // 81..88: u e a a a a c e
    0x45, 0x45, 0x49, 0x49, 0x49, 0x8E, 0x8F, 0x90,  // 89..90: e e i i i A A E
    0x92, 0x92, 0x4F, 0x99, 0x4F, 0x55, 0x55, 0x59,  // 91..98: ae AE o o o u u y
    0x99, 0x9A, 0x9B, 0x9C, 0x9D, 0x9E, 0x9F, 0x41,  // 99..A0: O U cent pound yen Pt f a
    0x49, 0x4F, 0x55, 0xA5, 0xA5, 0x41, 0x4F,        // A1..A7: i o u n N a-ord o-ord
};
constexpr unsigned char kFirstTableCode = 0x81;
constexpr unsigned char kLastTableCode = 0xA7;

}  // namespace

// Trailing blanks go first, then leading ones.
std::string_view TrimBlanksView(std::string_view text) {
  std::size_t end = text.size();
  while (end > 0 && IsBlankOrControl(static_cast<unsigned char>(text[end - 1])))
    --end;
  std::size_t lead = 0;
  while (lead < end && IsBlankOrControl(static_cast<unsigned char>(text[lead])))
    ++lead;
  return text.substr(lead, end - lead);
}

Str255 TrimBlanks(const Str255& text) {
  return Str255{TrimBlanksView(text.view())};
}

Str255 PadRightWith(const Str255& text, unsigned char fill, std::uint8_t width) {
  Str255 result = text;
  if (result.size() < width) result.Append(width - result.size(), fill);
  return result;
}

Str255 PadRight(const Str255& text, std::uint8_t width) {
  return PadRightWith(text, ' ', width);
}

unsigned char UpCaseChar(unsigned char c) {
  if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 0x20);
  if (c >= kFirstTableCode && c <= kLastTableCode) return kUpperCaseTable[c - kFirstTableCode];
  return c;
}

Str255 UpCaseString(const Str255& text) {
  Str255 result = text;
  for (std::size_t i = 0; i < result.size(); ++i)
    result.Set(i, UpCaseChar(result[i]));
  return result;
}

}  // namespace twinsift
