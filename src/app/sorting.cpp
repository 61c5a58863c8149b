#include "app/sorting.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <utility>

#include "app/match_keys.h"
#include "util/text.h"

namespace twinsift {
namespace {

// A member's comparison key: its upper-cased password or its surname, both
// no longer than the member's own 37-character name.
using GroupSortKey = PString<37>;

// Dense ranks of the members' keys: equal keys share a rank and a smaller
// key has a smaller rank, so comparing ranks decides exactly what comparing
// the strings would, at the cost of an integer comparison.
void RankKeys(std::span<const GroupSortKey> keys, std::span<std::uint16_t> ranks) {
  std::array<std::uint16_t, kDupGroupCapacity> order;
  const auto by_key = order.begin() + static_cast<std::ptrdiff_t>(keys.size());
  std::iota(order.begin(), by_key, std::uint16_t{0});
  std::sort(order.begin(), by_key,
            [&keys](std::uint16_t a, std::uint16_t b) { return keys[a] < keys[b]; });
  std::uint16_t rank = 0;
  for (std::size_t n = 0; n < keys.size(); ++n) {
    if (n > 0 && keys[order[n - 1]] < keys[order[n]]) ++rank;
    ranks[order[n]] = rank;
  }
}

// Puts the member that stood at position order[k] at position k, moving
// members through one spare entry along the cycles of the permutation.
void ApplyOrder(std::span<DupEntry> members, std::span<std::uint16_t> order) {
  for (std::size_t start = 0; start < order.size(); ++start) {
    if (order[start] == start) continue;
    DupEntry spare = members[start];
    std::size_t k = start;
    while (order[k] != start) {
      const std::size_t from = order[k];
      members[k] = members[from];
      order[k] = static_cast<std::uint16_t>(k);
      k = from;
    }
    members[k] = spare;
    order[k] = static_cast<std::uint16_t>(k);
  }
}

// The first position from `from` on whose rank is below `rank`, or `count`.
// Exchanges are rare next to comparisons, so whole blocks are tested at a
// time, in a form the compiler turns into vector compares.
std::size_t FindSmaller(const std::array<std::uint16_t, kDupGroupCapacity>& ranks, std::size_t from,
                        std::size_t count, std::uint16_t rank) {
  constexpr std::size_t kBlock = 16;
  while (from + kBlock <= count) {
    bool any = false;
    for (std::size_t k = 0; k < kBlock; ++k)
      any |= ranks[from + k] < rank;
    if (any) break;
    from += kBlock;
  }
  while (from < count && ranks[from] >= rank)
    ++from;
  return from;
}

// The exchange sort runs on the members' ranks and positions only; the
// members themselves are moved once, when the order is known.
template <typename KeyOf>
void ExchangeSort(std::span<DupEntry> members, KeyOf key_of) {
  const std::size_t count = std::min(members.size(), kDupGroupCapacity);
  // Built once: constructing 750 keys for every group cost more than
  // sorting a small one.
  static std::array<GroupSortKey, kDupGroupCapacity> keys;
  for (std::size_t n = 0; n < count; ++n)
    keys[n] = key_of(members[n]);
  std::array<std::uint16_t, kDupGroupCapacity> ranks;
  RankKeys({keys.data(), count}, {ranks.data(), count});
  // Members already in order are never exchanged: nothing left to do.
  if (std::is_sorted(ranks.begin(), ranks.begin() + static_cast<std::ptrdiff_t>(count))) return;
  std::array<std::uint16_t, kDupGroupCapacity> order;
  std::iota(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(count), std::uint16_t{0});
  for (std::size_t i = 0; i + 1 < count; ++i) {
    // The member now at position i, held here while it is exchanged.
    std::uint16_t rank = ranks[i];
    std::uint16_t from = order[i];
    for (std::size_t j = i + 1; j < count; ++j) {
      j = FindSmaller(ranks, j, count, rank);
      if (j == count) break;
      std::swap(rank, ranks[j]);
      std::swap(from, order[j]);
    }
    ranks[i] = rank;
    order[i] = from;
  }
  ApplyOrder(members.first(count), {order.data(), count});
}

}  // namespace

std::int32_t NextGap(std::int32_t gap) {
  return gap <= 4 ? 1 : static_cast<std::int32_t>((5 * std::int64_t{gap} - 1) / 11);
}

void SortKeyIndex(std::span<KeyEntry> entries) {
  const auto count = static_cast<std::int32_t>(entries.size());
  std::int32_t gap = count;
  do {
    gap = NextGap(gap);
    for (std::int32_t i = gap; i < count; ++i) {
      const KeyEntry moving = entries[static_cast<std::size_t>(i)];
      std::int32_t j = i;
      while (j >= gap && entries[static_cast<std::size_t>(j - gap)].key > moving.key) {
        entries[static_cast<std::size_t>(j)] = entries[static_cast<std::size_t>(j - gap)];
        j -= gap;
      }
      entries[static_cast<std::size_t>(j)] = moving;
    }
  } while (gap != 1);
}

void SortGroupByPassword(std::span<DupEntry> members) {
  ExchangeSort(members, [](const DupEntry& m) { return GroupSortKey{UpCaseString(m.password)}; });
}

void SortGroupBySurname(std::span<DupEntry> members) {
  ExchangeSort(members, [](const DupEntry& m) { return GroupSortKey{Surname(m.name)}; });
}

}  // namespace twinsift
