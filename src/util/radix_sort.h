// A least-significant-byte radix sort: the program's one sort by the bytes
// of a key, for the many-thousand entries of its indexes.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>

namespace twinsift {

// Puts `items` in the order of the bits `low` to `high` (multiples of 8) of
// key(item), a byte a pass, lowest first. Each pass is a counting sort,
// which keeps the order of equal bytes, so the whole sort is stable; a pass
// whose byte every item shares is left out. `scratch` has room for as many
// items. No recursion: the program runs under small stack limits.
template <typename Item, typename Key>
void RadixSortBytes(std::span<Item> items, std::span<Item> scratch, unsigned low, unsigned high,
                    Key key) {
  if (items.empty()) return;
  std::span<Item> from = items;
  std::span<Item> to = scratch.first(items.size());
  for (unsigned shift = low; shift < high; shift += 8) {
    std::array<std::uint32_t, 256> starts{};
    for (const Item& item : from)
      ++starts[key(item) >> shift & 0xFF];
    if (starts[key(from.front()) >> shift & 0xFF] == from.size()) continue;
    std::uint32_t start = 0;
    for (std::uint32_t& count : starts)
      start += std::exchange(count, start);
    for (const Item& item : from)
      to[starts[key(item) >> shift & 0xFF]++] = item;
    std::swap(from, to);
  }
  if (from.data() != items.data()) std::copy(from.begin(), from.end(), items.begin());
}

}  // namespace twinsift
