// Letters as a person reads them: accents folded, case ignored.
#pragma once

#include <array>
#include <string_view>

namespace twinsift {

namespace detail {

// The plain capital of each code page 437 letter, or 0 for a code that is no
// letter. Accented letters of either case fold to the plain capital (the
// ligature ae to A, sharp s to S).
constexpr std::array<unsigned char, 256> MakeFoldTable() {
  std::array<unsigned char, 256> table{};
  for (unsigned char c = 'A'; c <= 'Z'; ++c) {
    table[c] = c;
    table[c + 0x20] = c;
  }
  constexpr std::string_view kFrom80 =  // 0x80..0xA5, '.' for none
      "CUEAAAACEEEIIIAAEAAOOOUUYOU....."
      "AIOUNN";
  for (std::size_t n = 0; n < kFrom80.size(); ++n) {
    if (kFrom80[n] != '.') table[0x80 + n] = static_cast<unsigned char>(kFrom80[n]);
  }
  table[0xE1] = 'S';
  return table;
}
inline constexpr std::array<unsigned char, 256> kFoldTable = MakeFoldTable();

}  // namespace detail

// The folded letter of `c`, A to Z, or 0 when `c` is no letter.
constexpr unsigned char FoldedLetter(unsigned char c) {
  return detail::kFoldTable[c];
}

}  // namespace twinsift
