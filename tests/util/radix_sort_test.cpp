#include "util/radix_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace twinsift {
namespace {

using Item = std::pair<std::uint32_t, int>;  // a key and where the item was

// Against a stable comparing sort, on keys that share bytes (so that some
// passes are left out) and on keys that differ only past the sorted bits.
TEST(RadixSortBytes, OrdersByTheBitsAskedForAndKeepsTheOrderOfEqualKeys) {
  std::vector<Item> items;
  std::uint32_t state = 12345;
  for (int n = 0; n < 3000; ++n) {
    state = state * 1103515245u + 12345u;
    items.emplace_back((state >> 8 & 0x0F0F00u) | (state & 0xFFu), n);
  }
  for (const auto& [low, high] : {std::pair{0u, 32u}, std::pair{8u, 24u}}) {
    std::vector<Item> sorted = items;
    std::vector<Item> scratch(items.size());
    const auto bits = [low, high](const Item& item) {
      return (std::uint64_t{item.first} >> low) & ((std::uint64_t{1} << (high - low)) - 1u);
    };
    RadixSortBytes(std::span<Item>(sorted), std::span<Item>(scratch), low, high,
                   [](const Item& item) { return item.first; });
    std::vector<Item> expected = items;
    std::stable_sort(expected.begin(), expected.end(),
                     [&](const Item& x, const Item& y) { return bits(x) < bits(y); });
    EXPECT_EQ(sorted, expected) << low << " to " << high;
  }
  std::vector<Item> none;
  RadixSortBytes(std::span<Item>(none), std::span<Item>(none), 0, 32,
                 [](const Item& item) { return item.first; });
  EXPECT_TRUE(none.empty());
}

}  // namespace
}  // namespace twinsift
