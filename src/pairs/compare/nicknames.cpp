#include "pairs/compare/nicknames.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <iterator>

#include "util/pairs_only_data.h"

namespace twinsift {
namespace {

// The table's index, made when the program is built (cmake/tables.cmake):
// every name once, in byte order, as lines of one literal, and where each
// begins, so that name n (from 1) is line n - 1; the rows as pairs of the
// names' numbers, the lower in the high half, in order.
constexpr char kNameText[] =
#include "pairs/compare/nickname_names.inc"
    ;
constexpr std::uint16_t kNameStartsMade[] = {
#include "pairs/compare/nickname_offsets.inc"
};
constexpr std::uint32_t kRowsMade[] = {
#include "pairs/compare/nickname_pairs.inc"
};
constexpr std::size_t kNameCount = std::size(kNameStartsMade) - 1;
static_assert(kNameCount < 0xFFFF, "a name's number is 16 bits");

// Only --pairs and --review read the index: it lies apart from the data
// a plain run reads (util/pairs_only_data.h).
struct NicknameIndex {
  std::array<char, sizeof kNameText - 1> names{};
  std::array<std::uint16_t, std::size(kNameStartsMade)> starts{};
  std::array<std::uint32_t, std::size(kRowsMade)> rows{};
  // Each name's related names, a bit each by their numbers modulo 64.
  std::array<std::uint64_t, kNameCount + 1> signatures{};

  constexpr std::string_view NameAt(std::size_t n) const {
    return std::string_view(names.data() + starts[n], starts[n + 1] - starts[n] - 1u);
  }
};

constexpr NicknameIndex MakeIndex() {
  NicknameIndex index;
  std::copy(std::begin(kNameText), std::end(kNameText) - 1, index.names.begin());
  std::copy(std::begin(kNameStartsMade), std::end(kNameStartsMade), index.starts.begin());
  std::copy(std::begin(kRowsMade), std::end(kRowsMade), index.rows.begin());
  for (const std::uint32_t row : index.rows) {
    const auto a = static_cast<NameId>(row >> 16);
    const auto b = static_cast<NameId>(row & 0xFFFF);
    index.signatures[a] |= std::uint64_t{1} << (b % 64);
    index.signatures[b] |= std::uint64_t{1} << (a % 64);
  }
  return index;
}

TWINSIFT_PAIRS_ONLY_DATA constexpr NicknameIndex kIndex = MakeIndex();

constexpr std::uint32_t RowKey(NameId a, NameId b) {
  return a < b ? std::uint32_t{a} << 16 | b : std::uint32_t{b} << 16 | a;
}

constexpr bool RowsInOrder() {
  for (std::size_t n = 1; n < kIndex.rows.size(); ++n) {
    if (kIndex.rows[n - 1] > kIndex.rows[n]) return false;
  }
  for (std::size_t n = 1; n < kNameCount; ++n) {
    if (!(kIndex.NameAt(n - 1) < kIndex.NameAt(n))) return false;
  }
  return true;
}
static_assert(RowsInOrder(), "the index is sorted as the build makes it");

}  // namespace

NameId NicknameTableId(std::string_view folded) {
  std::size_t low = 0;
  std::size_t high = kNameCount;
  while (low < high) {
    const std::size_t middle = low + (high - low) / 2;
    if (kIndex.NameAt(middle) < folded) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return low < kNameCount && kIndex.NameAt(low) == folded ? static_cast<NameId>(low + 1) : 0;
}

std::uint64_t NicknameSignature(NameId name) {
  return kIndex.signatures[name];
}

bool AreNicknames(NameId a, NameId b) {
  return a != 0 && b != 0 && a != b &&
         std::binary_search(kIndex.rows.begin(), kIndex.rows.end(), RowKey(a, b));
}

}  // namespace twinsift
