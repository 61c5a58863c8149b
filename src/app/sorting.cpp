#include "app/sorting.h"

#include <algorithm>
#include <array>
#include <numeric>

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
void RankKeys(std::span<const GroupSortKey> keys, std::span<std::uint32_t> ranks) {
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
  std::uint32_t rank = 0;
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
void ExchangeIntoPlace(std::size_t i, std::span<std::uint32_t> ranks,
                       std::span<std::uint16_t> order) {
  std::uint32_t held = ranks[i];
  std::uint32_t held_from = order[i];
  for (std::size_t j = i + 1; j < ranks.size(); ++j) {
    const std::uint32_t rank = ranks[j];
    const std::uint32_t from = order[j];
    const bool smaller = rank < held;
    ranks[j] = Select(smaller, held, rank);
    order[j] = static_cast<std::uint16_t>(Select(smaller, held_from, from));
    held = Select(smaller, rank, held);
    held_from = Select(smaller, from, held_from);
  }
  ranks[i] = held;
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
  // Members already in order are never exchanged: nothing left to do.
  if (std::is_sorted(keys.begin(), keys.begin() + static_cast<std::ptrdiff_t>(count))) return;
  std::array<std::uint32_t, kDupGroupCapacity> rank_store;
  const std::span<std::uint32_t> ranks{rank_store.data(), count};
  RankKeys({keys.data(), count}, ranks);
  std::array<std::uint16_t, kDupGroupCapacity> order_store;
  const std::span<std::uint16_t> order{order_store.data(), count};
  std::iota(order.begin(), order.end(), std::uint16_t{0});
  for (std::size_t i = 0; i + 1 < count; ++i)
    ExchangeIntoPlace(i, ranks, order);
  ApplyOrder(members.first(count), order);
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

// Inserts entry i into its chain when at most `kNearest` chain entries
// stand before it, or, from three on, when it passes at most two of them.
// The chain before entry i is already sorted, so the entries it passes are
// the nearest ones: they are counted without a branch, and the entry and
// those it passes are stored in their new places at once. Returns false,
// having changed nothing, when it would pass all three.
template <std::size_t kNearest>
bool InsertAmongNearest(KeyEntry* at, std::size_t i, std::size_t gap) {
  const std::uint64_t moving = at[i].bits();
  const std::uint64_t ceiling = at[i].KeyCeiling();
  const std::uint64_t was1 = at[i - gap].bits();
  const std::uint64_t was2 = kNearest >= 2 ? at[i - 2 * gap].bits() : 0;
  const std::uint64_t was3 = kNearest >= 3 ? at[i - 3 * gap].bits() : 0;
  const unsigned passed =
      (was1 > ceiling ? 1u : 0u) + (was2 > ceiling ? 1u : 0u) + (was3 > ceiling ? 1u : 0u);
  if (kNearest == 3 && passed == 3) return false;
  if constexpr (kNearest >= 2) {
    at[i - 2 * gap] = KeyEntry::FromBits(Select(passed == 2, moving, was2));
  }
  at[i - gap] = KeyEntry::FromBits(Select(passed == 2, was2, Select(passed == 1, moving, was1)));
  at[i] = KeyEntry::FromBits(Select(passed >= 1, was1, moving));
  return true;
}

// One pass of the diminishing-increment sort: every entry from `gap` on is
// inserted into its chain (the entries a multiple of the gap before it),
// passing the entries whose keys are strictly greater. Nearly every entry
// passes at most two; only one that passes three takes the loop.
void InsertionPass(std::span<KeyEntry> entries, std::size_t gap) {
  KeyEntry* const at = entries.data();
  const std::size_t count = entries.size();
  std::size_t i = gap;
  for (; i < count && i < 2 * gap; ++i)
    InsertAmongNearest<1>(at, i, gap);
  for (; i < count && i < 3 * gap; ++i)
    InsertAmongNearest<2>(at, i, gap);
  for (; i < count; ++i) {
    if (!InsertAmongNearest<3>(at, i, gap)) InsertEntry(entries, i, gap);
  }
}

}  // namespace

std::int32_t NextGap(std::int32_t gap) {
  return gap <= 4 ? 1 : static_cast<std::int32_t>((5 * std::int64_t{gap} - 1) / 11);
}

// No pass moves an entry of an index already in key order, since every
// chain of it is in order: such an index (all keys equal, say) is left as
// it is at the cost of one look.
void SortKeyIndex(std::span<KeyEntry> entries) {
  const auto by_key = [](const KeyEntry& a, const KeyEntry& b) { return a.key() < b.key(); };
  if (std::is_sorted(entries.begin(), entries.end(), by_key)) return;
  auto gap = static_cast<std::int32_t>(entries.size());
  do {
    gap = NextGap(gap);
    InsertionPass(entries, static_cast<std::size_t>(gap));
  } while (gap != 1);
}

// Members whose field is the same text have the same key and are never
// exchanged: a group of one user registered many times costs one look.
template <typename FieldOf>
bool AllAlike(std::span<const DupEntry> members, FieldOf field_of) {
  for (std::size_t n = 1; n < members.size(); ++n) {
    if (field_of(members[n]) != field_of(members[0])) return false;
  }
  return true;
}

void SortGroupByPassword(std::span<DupEntry> members) {
  const auto password = [](const DupEntry& m) { return m.password.view(); };
  if (AllAlike(members, password)) return;
  ExchangeSort(members, [&password](const DupEntry& m) { return UpperCased(password(m)); });
}

void SortGroupBySurname(std::span<DupEntry> members) {
  const auto name = [](const DupEntry& m) { return m.name.view(); };
  if (AllAlike(members, name)) return;
  ExchangeSort(members, [&name](const DupEntry& m) { return UpperCased(LastWord(name(m))); });
}

}  // namespace twinsift
