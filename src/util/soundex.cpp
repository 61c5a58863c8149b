#include "util/soundex.h"

#include <array>

#include "util/text.h"

namespace twinsift {
namespace {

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

constexpr std::array<unsigned char, 256> kSoundexTable = MakeSoundexTable();
constexpr std::size_t kCodeLength = 4;

}  // namespace

SoundexString SoundexCode(std::string_view text) {
  SoundexString code{std::string_view("0000")};
  if (text.empty()) return code;
  const unsigned char first = UpCaseChar(static_cast<unsigned char>(text[0]));
  code.Set(0, first);
  unsigned char previous = first;
  std::size_t next = 1;
  for (std::size_t i = 1; i < text.size(); ++i) {
    const unsigned char digit = kSoundexTable[static_cast<unsigned char>(text[i])];
    if (digit == 0 || digit == previous) continue;
    code.Set(next++, digit);
    if (next == kCodeLength) break;
    previous = digit;
  }
  return code;
}

}  // namespace twinsift
