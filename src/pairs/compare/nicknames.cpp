#include "pairs/compare/nicknames.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <iterator>

namespace twinsift {
namespace {

// The table's index, made when the program is built (cmake/tables.cmake):
// every name once, in byte order, as lines of one literal, and where each
// begins, so that name n (from 1) is line n - 1; the rows as pairs of the
// names' numbers, the lower in the high half, in order.
constexpr std::string_view kNameLines =
#include "pairs/compare/nickname_names.inc"
    ;
constexpr std::uint16_t kNameStarts[] = {
#include "pairs/compare/nickname_offsets.inc"
};
constexpr std::uint32_t kRows[] = {
#include "pairs/compare/nickname_pairs.inc"
};
constexpr std::size_t kNameCount = std::size(kNameStarts) - 1;
static_assert(kNameCount < 0xFFFF, "a name's number is 16 bits");

constexpr std::string_view NameAt(std::size_t n) {
  return kNameLines.substr(kNameStarts[n], kNameStarts[n + 1] - kNameStarts[n] - 1);
}

constexpr std::uint32_t RowKey(NameId a, NameId b) {
  return a < b ? std::uint32_t{a} << 16 | b : std::uint32_t{b} << 16 | a;
}

constexpr bool RowsInOrder() {
  for (std::size_t n = 1; n < std::size(kRows); ++n) {
    if (kRows[n - 1] > kRows[n]) return false;
  }
  for (std::size_t n = 1; n < kNameCount; ++n) {
    if (!(NameAt(n - 1) < NameAt(n))) return false;
  }
  return true;
}
static_assert(RowsInOrder(), "the index is sorted as the build makes it");

// Each name's related names, a bit each by their numbers modulo 64.
constexpr std::array<std::uint64_t, kNameCount + 1> MakeSignatures() {
  std::array<std::uint64_t, kNameCount + 1> signatures{};
  for (const std::uint32_t row : kRows) {
    const auto a = static_cast<NameId>(row >> 16);
    const auto b = static_cast<NameId>(row & 0xFFFF);
    signatures[a] |= std::uint64_t{1} << (b % 64);
    signatures[b] |= std::uint64_t{1} << (a % 64);
  }
  return signatures;
}
constexpr std::array<std::uint64_t, kNameCount + 1> kSignatures = MakeSignatures();

}  // namespace

NameId NicknameTableId(std::string_view folded) {
  std::size_t low = 0;
  std::size_t high = kNameCount;
  while (low < high) {
    const std::size_t middle = low + (high - low) / 2;
    if (NameAt(middle) < folded) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return low < kNameCount && NameAt(low) == folded ? static_cast<NameId>(low + 1) : 0;
}

std::uint64_t NicknameSignature(NameId name) {
  return kSignatures[name];
}

bool AreNicknames(NameId a, NameId b) {
  return a != 0 && b != 0 && a != b &&
         std::binary_search(std::begin(kRows), std::end(kRows), RowKey(a, b));
}

}  // namespace twinsift
