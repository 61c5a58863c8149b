// Letters as a person reads them: accents folded, case ignored.
#pragma once

#include <array>
#include <string_view>

#include "util/text.h"

namespace twinsift {

namespace detail {

// The plain capital of a capital of code page 437, or 0 for no letter.
constexpr unsigned char PlainCapital(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return c;
  switch (c) {
    case 0x80:  // C cedilla
      return 'C';
    case 0x8E:  // A diaeresis
    case 0x8F:  // A ring
    case 0x92:  // AE
      return 'A';
    case 0x90:  // E acute
      return 'E';
    case 0x99:  // O diaeresis
      return 'O';
    case 0x9A:  // U diaeresis
      return 'U';
    case 0xA5:  // N tilde
      return 'N';
    case 0xE1:  // sharp s, which has no capital
      return 'S';
    default:
      return 0;
  }
}

// The folded letter of each code: its upper case by the program's one case
// table (UpCaseChar), then that capital without its accent. So a letter of
// either case folds to one plain capital, the ligature ae to A, sharp s to
// S, and the ordinal indicators to A and O, as upper case takes them.
constexpr std::array<unsigned char, 256> MakeFoldTable() {
  std::array<unsigned char, 256> table{};
  for (unsigned code = 0; code < table.size(); ++code)
    table[code] = PlainCapital(UpCaseChar(static_cast<unsigned char>(code)));
  return table;
}
inline constexpr std::array<unsigned char, 256> kFoldTable = MakeFoldTable();

}  // namespace detail

// The folded letter of `c`, A to Z, or 0 when `c` is no letter.
constexpr unsigned char FoldedLetter(unsigned char c) {
  return detail::kFoldTable[c];
}

}  // namespace twinsift
