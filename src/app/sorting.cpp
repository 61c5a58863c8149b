#include "app/sorting.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <utility>

#include "app/match_keys.h"
#include "util/text.h"

namespace twinsift {
namespace {

// `if_true` where `condition` holds, else `if_false`, without a branch: in
// the sorts below whether an entry moves is as good as random, and a
// mispredicted branch costs more than the arithmetic.
template <typename Unsigned>
constexpr Unsigned Select(bool condition, Unsigned if_true, Unsigned if_false) {
  const Unsigned mask = Unsigned{0} - static_cast<Unsigned>(condition);
  return static_cast<Unsigned>(if_false ^ ((if_true ^ if_false) & mask));
}

// A member's comparison key: its upper-cased password or its surname, both
// no longer than the member's own 37-character name, packed big-endian into
// words padded with zero bytes. Comparing the words and then the lengths is
// the byte order of the texts: where one text is a beginning of the other,
// the longer one's further characters meet zero bytes, which either tie
// (and the shorter text comes first by its length) or are smaller.
struct GroupSortKey {
  std::array<std::uint64_t, 5> words;
  std::uint8_t length;

  friend bool operator<(const GroupSortKey& a, const GroupSortKey& b) {
    for (std::size_t n = 0; n < a.words.size(); ++n) {
      if (a.words[n] != b.words[n]) return a.words[n] < b.words[n];
    }
    return a.length < b.length;
  }
};
static_assert(sizeof(GroupSortKey::words) >= kListedNameLength);

GroupSortKey UpperCased(std::string_view text) {
  GroupSortKey key{};
  const std::size_t length = std::min(text.size(), kListedNameLength);
  for (std::size_t i = 0; i < length; ++i) {
    const std::uint64_t c = UpCaseChar(static_cast<unsigned char>(text[i]));
    key.words[i / 8] |= c << (56 - 8 * (i % 8));
  }
  key.length = static_cast<std::uint8_t>(length);
  return key;
}

// Dense ranks of the members' keys: equal keys share a rank and a smaller
// key has a smaller rank, so comparing ranks decides exactly what comparing
// the texts would, at the cost of an integer comparison. The keys are put
// in order by their first eight characters, which nearly always decide,
// and only ties look further.
void RankKeys(std::span<const GroupSortKey> keys, std::span<std::uint16_t> ranks) {
  struct Probe {
    std::uint64_t first_word;
    std::uint16_t index;
  };
  std::array<Probe, kDupGroupCapacity> order;
  for (std::size_t n = 0; n < keys.size(); ++n)
    order[n] = {keys[n].words[0], static_cast<std::uint16_t>(n)};
  std::sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(keys.size()),
            [&keys](const Probe& a, const Probe& b) {
              if (a.first_word != b.first_word) return a.first_word < b.first_word;
              return keys[a.index] < keys[b.index];
            });
  std::uint16_t rank = 0;
  for (std::size_t n = 0; n < keys.size(); ++n) {
    if (n > 0 && keys[order[n - 1].index] < keys[order[n].index]) ++rank;
    ranks[order[n].index] = rank;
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

// One step of the exchange sort: the member at position i is compared with
// every later one and exchanged with each that is smaller than the member
// it holds by then. About as many comparisons exchange as do not, so the
// exchange is done without a branch.
void ExchangeIntoPlace(std::size_t i, std::span<std::uint16_t> ranks,
                       std::span<std::uint16_t> order) {
  std::uint32_t held_rank = ranks[i];
  std::uint32_t held_from = order[i];
  for (std::size_t j = i + 1; j < ranks.size(); ++j) {
    const std::uint32_t rank = ranks[j];
    const std::uint32_t from = order[j];
    const bool smaller = rank < held_rank;
    ranks[j] = static_cast<std::uint16_t>(Select(smaller, held_rank, rank));
    order[j] = static_cast<std::uint16_t>(Select(smaller, held_from, from));
    held_rank = Select(smaller, rank, held_rank);
    held_from = Select(smaller, from, held_from);
  }
  ranks[i] = static_cast<std::uint16_t>(held_rank);
  order[i] = static_cast<std::uint16_t>(held_from);
}

// The exchange sort runs on the members' ranks and positions only; the
// members themselves are moved once, when the order is known.
template <typename KeyOf>
void ExchangeSort(std::span<DupEntry> members, KeyOf key_of) {
  const std::size_t count = std::min(members.size(), kDupGroupCapacity);
  std::array<GroupSortKey, kDupGroupCapacity> keys;
  for (std::size_t n = 0; n < count; ++n)
    keys[n] = key_of(members[n]);
  std::array<std::uint16_t, kDupGroupCapacity> ranks;
  RankKeys({keys.data(), count}, {ranks.data(), count});
  // Members already in order are never exchanged: nothing left to do.
  if (std::is_sorted(ranks.begin(), ranks.begin() + static_cast<std::ptrdiff_t>(count))) return;
  std::array<std::uint16_t, kDupGroupCapacity> order;
  std::iota(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(count), std::uint16_t{0});
  for (std::size_t i = 0; i + 1 < count; ++i)
    ExchangeIntoPlace(i, {ranks.data(), count}, {order.data(), count});
  ApplyOrder(members.first(count), {order.data(), count});
}

void InsertEntry(std::span<KeyEntry> entries, std::size_t i, std::size_t gap) {
  const KeyEntry moving = entries[i];
  std::size_t j = i;
  while (j >= gap && entries[j - gap].bits() > moving.KeyCeiling()) {
    entries[j] = entries[j - gap];
    j -= gap;
  }
  entries[j] = moving;
}

// One pass of the diminishing-increment sort: every entry from `gap` on is
// inserted into its chain (the entries a multiple of the gap before it),
// passing the entries whose keys are strictly greater.
//
// The chain before entry i is already sorted, so the entries it passes are
// the nearest ones of its chain. Nearly every entry passes at most two:
// its three nearest chain entries are compared without a branch, and the
// entry and those it passes are stored in their new places at once. Only
// an entry that passes all three takes the loop.
void InsertionPass(std::span<KeyEntry> entries, std::size_t gap) {
  constexpr unsigned kNearest = 3;
  for (std::size_t i = gap; i < entries.size(); ++i) {
    const KeyEntry moving = entries[i];
    // A chain entry that does not exist is stood for by entry i itself,
    // which is never greater than itself.
    std::size_t at[kNearest + 1];
    std::uint64_t was[kNearest + 1];
    unsigned passed = 0;
    at[0] = i;
    was[0] = moving.bits();
    for (unsigned k = 1; k <= kNearest; ++k) {
      at[k] = i >= k * gap ? i - k * gap : i;
      was[k] = entries[at[k]].bits();
      passed += was[k] > moving.KeyCeiling() ? 1u : 0u;
    }
    if (passed == kNearest) {
      InsertEntry(entries, i, gap);
      continue;
    }
    // Place k (0 is entry i's own) takes the next entry of the chain while
    // k is below `passed`, the moving entry at `passed`, and keeps its own
    // entry after that. Stored from the farthest place in, so that where a
    // missing place stands for place 0, place 0 is written last.
    for (unsigned k = kNearest; k-- > 0;) {
      const std::uint64_t kept = Select<std::uint64_t>(k == passed, moving.bits(), was[k]);
      entries[at[k]] = KeyEntry::FromBits(Select<std::uint64_t>(k < passed, was[k + 1], kept));
    }
  }
}

}  // namespace

std::int32_t NextGap(std::int32_t gap) {
  return gap <= 4 ? 1 : static_cast<std::int32_t>((5 * std::int64_t{gap} - 1) / 11);
}

void SortKeyIndex(std::span<KeyEntry> entries) {
  auto gap = static_cast<std::int32_t>(entries.size());
  do {
    gap = NextGap(gap);
    InsertionPass(entries, static_cast<std::size_t>(gap));
  } while (gap != 1);
}

void SortGroupByPassword(std::span<DupEntry> members) {
  ExchangeSort(members, [](const DupEntry& m) { return UpperCased(m.password.view()); });
}

void SortGroupBySurname(std::span<DupEntry> members) {
  ExchangeSort(members, [](const DupEntry& m) { return UpperCased(LastWord(m.name.view())); });
}

}  // namespace twinsift
