#include "util/cp437.h"

#include <array>
#include <cstdint>

namespace twinsift {
namespace {

// The Unicode character of each code below 0x20 as the PC screen shows it.
constexpr std::array<char16_t, 0x20> kControlGlyphs = {
    u' ',      u'\u263A', u'\u263B', u'\u2665', u'\u2666', u'\u2663', u'\u2660', u'\u2022',
    u'\u25D8', u'\u25CB', u'\u25D9', u'\u2642', u'\u2640', u'\u266A', u'\u266B', u'\u263C',
    u'\u25BA', u'\u25C4', u'\u2195', u'\u203C', u'\u00B6', u'\u00A7', u'\u25AC', u'\u21A8',
    u'\u2191', u'\u2193', u'\u2192', u'\u2190', u'\u221F', u'\u2194', u'\u25B2', u'\u25BC',
};

constexpr char16_t kHouse = u'\u2302';  // 0x7F

// Codes 0x80..0xFF.
constexpr std::array<char16_t, 0x80> kUpperHalf = {
    u'\u00C7', u'\u00FC', u'\u00E9', u'\u00E2', u'\u00E4', u'\u00E0', u'\u00E5', u'\u00E7',
    u'\u00EA', u'\u00EB', u'\u00E8', u'\u00EF', u'\u00EE', u'\u00EC', u'\u00C4', u'\u00C5',
    u'\u00C9', u'\u00E6', u'\u00C6', u'\u00F4', u'\u00F6', u'\u00F2', u'\u00FB', u'\u00F9',
    u'\u00FF', u'\u00D6', u'\u00DC', u'\u00A2', u'\u00A3', u'\u00A5', u'\u20A7', u'\u0192',
    u'\u00E1', u'\u00ED', u'\u00F3', u'\u00FA', u'\u00F1', u'\u00D1', u'\u00AA', u'\u00BA',
    u'\u00BF', u'\u2310', u'\u00AC', u'\u00BD', u'\u00BC', u'\u00A1', u'\u00AB', u'\u00BB',
    u'\u2591', u'\u2592', u'\u2593', u'\u2502', u'\u2524', u'\u2561', u'\u2562', u'\u2556',
    u'\u2555', u'\u2563', u'\u2551', u'\u2557', u'\u255D', u'\u255C', u'\u255B', u'\u2510',
    u'\u2514', u'\u2534', u'\u252C', u'\u251C', u'\u2500', u'\u253C', u'\u255E', u'\u255F',
    u'\u255A', u'\u2554', u'\u2569', u'\u2566', u'\u2560', u'\u2550', u'\u256C', u'\u2567',
    u'\u2568', u'\u2564', u'\u2565', u'\u2559', u'\u2558', u'\u2552', u'\u2553', u'\u256B',
    u'\u256A', u'\u2518', u'\u250C', u'\u2588', u'\u2584', u'\u258C', u'\u2590', u'\u2580',
    u'\u03B1', u'\u00DF', u'\u0393', u'\u03C0', u'\u03A3', u'\u03C3', u'\u00B5', u'\u03C4',
    u'\u03A6', u'\u0398', u'\u03A9', u'\u03B4', u'\u221E', u'\u03C6', u'\u03B5', u'\u2229',
    u'\u2261', u'\u00B1', u'\u2265', u'\u2264', u'\u2320', u'\u2321', u'\u00F7', u'\u2248',
    u'\u00B0', u'\u2219', u'\u00B7', u'\u221A', u'\u207F', u'\u00B2', u'\u25A0', u'\u00A0',
};

constexpr bool IsControl(unsigned char c) {
  return c < 0x20 || c == 0x7F;
}

char16_t ScreenCharacter(unsigned char c) {
  if (c < 0x20) return kControlGlyphs[c];
  if (c == 0x7F) return kHouse;
  if (c >= 0x80) return kUpperHalf[c - 0x80u];
  return c;
}

// Every screen character lies below U+10000: one to three bytes.
void AppendUtf8(std::string& out, char16_t character) {
  const std::uint32_t code = character;
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | code >> 6);
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | code >> 12);
    out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

}  // namespace

void AppendUtf8FromCp437(std::string& out, std::string_view cp437) {
  // A run of printable ASCII, most of every list, is the same in UTF-8.
  while (!cp437.empty()) {
    std::size_t run = 0;
    while (run < cp437.size() && static_cast<unsigned char>(cp437[run]) >= 0x20 &&
           static_cast<unsigned char>(cp437[run]) < 0x7F)
      ++run;
    out.append(cp437.data(), run);
    if (run == cp437.size()) return;
    AppendUtf8(out, ScreenCharacter(static_cast<unsigned char>(cp437[run])));
    cp437.remove_prefix(run + 1);
  }
}

void AppendStoredPrintable(std::string& out, std::string_view cp437) {
  for (const char c : cp437)
    out += IsControl(static_cast<unsigned char>(c)) ? '?' : c;
}

}  // namespace twinsift
