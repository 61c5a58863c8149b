#include "checks/sorting.h"

#include <algorithm>
#include <array>
#include <numeric>

#include "checks/match_keys.h"
#include "util/radix_sort.h"
#include "util/text.h"

namespace twinsift {
namespace {

// The group sorts' working arrays, tens of kilobytes for the largest group,
// are static: the program runs on one thread, and under small stack limits.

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

// A member's first eight key characters, and where the member stands.
struct Probe {
  std::uint64_t first_word;
  std::uint16_t index;
};

// From this many probes on a counting sort costs less than comparing.
constexpr std::size_t kLeastCountedProbes = 256;

// Puts the probes in the order of their first words: many by their bytes,
// fewer compared. `scratch` has room for all of them. The comparing sort's
// recursion goes only a few levels deep for so few: the program runs under
// small stack limits.
void SortByFirstWord(std::span<Probe> probes, std::span<Probe> scratch) {
  if (probes.size() < kLeastCountedProbes) {
    std::sort(probes.begin(), probes.end(),
              [](const Probe& a, const Probe& b) { return a.first_word < b.first_word; });
    return;
  }
  RadixSortBytes(probes, scratch, 0, 64, [](const Probe& probe) { return probe.first_word; });
}

// Ordinals of the members' keys: equal keys share an ordinal and a smaller
// key has a smaller one, so comparing ordinals decides exactly what comparing
// the texts would, at the cost of an integer comparison. The keys are put
// in order by their first eight characters, which nearly always decide;
// only a stretch that shares them is ordered by the whole keys, and not even
// that when its keys are all one (one surname, many members). That is a
// heap sort, which needs no recursion either.
// Returns how many distinct keys there are.
std::uint32_t NumberKeys(std::span<const GroupSortKey> keys, std::span<std::uint32_t> ordinals) {
  static std::array<Probe, kDupGroupCapacity> order;
  static std::array<Probe, kDupGroupCapacity> scratch;
  const std::span<Probe> probes{order.data(), keys.size()};
  for (std::size_t n = 0; n < keys.size(); ++n)
    probes[n] = {keys[n].words[0], static_cast<std::uint16_t>(n)};
  SortByFirstWord(probes, scratch);
  const auto by_key = [&keys](const Probe& a, const Probe& b) {
    return keys[a.index] < keys[b.index];
  };
  for (std::size_t start = 0; start < probes.size();) {
    std::size_t end = start + 1;
    while (end < probes.size() && probes[end].first_word == probes[start].first_word)
      ++end;
    const auto first = probes.begin() + static_cast<std::ptrdiff_t>(start);
    const auto last = probes.begin() + static_cast<std::ptrdiff_t>(end);
    if (end - start > 1 && !std::is_sorted(first, last, by_key)) {
      std::make_heap(first, last, by_key);
      std::sort_heap(first, last, by_key);
    }
    start = end;
  }
  std::uint32_t ordinal = 0;
  for (std::size_t n = 0; n < probes.size(); ++n) {
    if (n > 0 && by_key(probes[n - 1], probes[n])) ++ordinal;
    ordinals[probes[n].index] = ordinal;
  }
  return ordinal + 1;
}

// Counts the members placed so far by their positions in the group: a
// Fenwick tree, so that placing one and counting those before a position
// each take log n steps.
class PlacedCounts {
 public:
  // None placed yet, of `size` positions.
  void Reset(std::size_t size) {
    size_ = size;
    std::fill_n(counts_.begin(), size + 1, std::uint16_t{0});
  }
  void Place(std::size_t position) {
    for (std::size_t i = position + 1; i <= size_; i += i & (0 - i))
      ++counts_[i];
  }
  // The members placed at positions before `position`.
  std::uint32_t Before(std::size_t position) const {
    std::uint32_t sum = 0;
    for (std::size_t i = position; i > 0; i &= i - 1)
      sum += counts_[i];
    return sum;
  }

 private:
  std::size_t size_ = 0;
  std::array<std::uint16_t, kDupGroupCapacity + 1> counts_;
};

// The members with one ordinal while the exchange sort's queue of them is
// worked out: a ring whose front moves to its back.
class OrdinalQueue {
 public:
  void Clear() { front_ = length_ = 0; }
  void JoinBack(std::uint16_t position) { ring_[(front_ + length_++) & kMask] = position; }
  // Moves the front to the back `times` times; a whole turn changes nothing.
  void Rotate(std::uint32_t times) {
    for (std::uint32_t n = times % length_; n > 0; --n) {
      ring_[(front_ + length_) & kMask] = ring_[front_ & kMask];
      ++front_;
    }
  }
  // The queue from its front, into `out`, which has room for all of it.
  void CopyInto(std::uint16_t* out) const {
    for (std::uint32_t n = 0; n < length_; ++n)
      out[n] = ring_[(front_ + n) & kMask];
  }

 private:
  static constexpr std::uint32_t kMask = 1023;
  static_assert(kMask + 1 >= kDupGroupCapacity, "room for any group");
  std::uint32_t front_ = 0;
  std::uint32_t length_ = 0;
  std::array<std::uint16_t, kMask + 1> ring_;
};

// The positions of the members, by ordinal and within an ordinal in position
// order; starts[r] is where ordinal r's begin, starts[distinct] the end.
struct PositionsByOrdinal {
  std::array<std::uint16_t, kDupGroupCapacity> positions;
  std::array<std::uint16_t, kDupGroupCapacity + 1> starts;
};

void GroupByOrdinal(std::span<const std::uint32_t> ordinals, std::uint32_t distinct,
                    PositionsByOrdinal& by_ordinal) {
  std::fill_n(by_ordinal.starts.begin(), distinct + 1, std::uint16_t{0});
  for (const std::uint32_t ordinal : ordinals)
    ++by_ordinal.starts[ordinal + 1];
  for (std::uint32_t r = 0; r < distinct; ++r)
    by_ordinal.starts[r + 1] =
        static_cast<std::uint16_t>(by_ordinal.starts[r + 1] + by_ordinal.starts[r]);
  static std::array<std::uint16_t, kDupGroupCapacity> next;
  std::copy_n(by_ordinal.starts.begin(), distinct, next.begin());
  for (std::size_t n = 0; n < ordinals.size(); ++n)
    by_ordinal.positions[next[ordinals[n]]++] = static_cast<std::uint16_t>(n);
}

// Where the exchange sort leaves the members, from their ordinals:
// order[k] is the position of the member it puts at k.
//
// Step i of the exchange sort holds the member at position i and trades it
// for each later member strictly smaller than the one it holds by then.
// Two facts follow. The members with ordinal at most v, taken in position order,
// go through exactly the steps that sorting them alone would make, so the
// final order of the members with ordinal v depends on that subsequence alone.
// And in a sequence whose largest ordinal is v, the members with ordinal v end in
// the order of a queue that each of them joins at the back, in position
// order, and whose front moves to its back at each smaller member met in
// between. So only the count of smaller members between two neighbours of
// ordinal v matters, and the placed counts give it in log n steps.
void ExchangeOrder(std::span<const std::uint32_t> ordinals, std::uint32_t distinct,
                   std::span<std::uint16_t> order) {
  static PositionsByOrdinal by_ordinal;
  GroupByOrdinal(ordinals, distinct, by_ordinal);
  static PlacedCounts placed;
  placed.Reset(ordinals.size());
  static OrdinalQueue queue;
  for (std::uint32_t r = 0; r < distinct; ++r) {
    // The members with smaller ordinals: those placed so far.
    const std::uint32_t smaller = by_ordinal.starts[r];
    const std::span<const std::uint16_t> members{
        by_ordinal.positions.data() + by_ordinal.starts[r],
        by_ordinal.positions.data() + by_ordinal.starts[r + 1]};
    // A queue of one stays as it is, however often it turns.
    if (members.size() == 1) {
      order[by_ordinal.starts[r]] = members[0];
      placed.Place(members[0]);
      continue;
    }
    queue.Clear();
    std::uint32_t smaller_before = placed.Before(members[0]);
    for (std::size_t k = 0; k < members.size(); ++k) {
      queue.JoinBack(members[k]);
      const std::uint32_t smaller_to_next =
          k + 1 < members.size() ? placed.Before(members[k + 1]) : smaller;
      queue.Rotate(smaller_to_next - smaller_before);
      smaller_before = smaller_to_next;
    }
    queue.CopyInto(order.data() + by_ordinal.starts[r]);
    for (const std::uint16_t position : members)
      placed.Place(position);
  }
}

// The order that leaves every member where it is.
void KeepOrder(std::span<std::uint16_t> order) {
  std::iota(order.begin(), order.end(), std::uint16_t{0});
}

// Groups up to this size are ordered by the exchange sort itself: its n²/2
// comparisons cost less than working the order out.
constexpr std::size_t kMostExchangedDirectly = 16;

// The exchange sort made on the positions of the keys, which stay where
// they are; `order` starts as the order that moves nothing.
void ExchangeDirectly(std::span<const GroupSortKey> keys, std::span<std::uint16_t> order) {
  for (std::size_t i = 0; i < order.size(); ++i) {
    for (std::size_t j = i + 1; j < order.size(); ++j) {
      if (keys[order[j]] < keys[order[i]]) std::swap(order[i], order[j]);
    }
  }
}

// The exchange sort's order, from the members' keys: worked out from their
// ordinals, or for a small group by making the exchanges on positions. The
// members themselves are never moved.
// Members past a group's capacity, which no group has, keep their places.
template <typename KeyOf>
void ExchangeSort(std::span<const DupEntry> members, std::span<std::uint16_t> order, KeyOf key_of) {
  KeepOrder(order);
  const std::size_t count = std::min(members.size(), kDupGroupCapacity);
  static std::array<GroupSortKey, kDupGroupCapacity> keys;
  for (std::size_t n = 0; n < count; ++n)
    keys[n] = key_of(members[n]);
  const std::span<const GroupSortKey> group_keys{keys.data(), count};
  // Members already in order are never exchanged: nothing left to do.
  if (std::is_sorted(group_keys.begin(), group_keys.end())) return;
  if (count <= kMostExchangedDirectly) {
    ExchangeDirectly(group_keys, order.first(count));
    return;
  }
  static std::array<std::uint32_t, kDupGroupCapacity> ordinal_store;
  const std::span<std::uint32_t> ordinals{ordinal_store.data(), count};
  const std::uint32_t distinct = NumberKeys(group_keys, ordinals);
  ExchangeOrder(ordinals, distinct, order.first(count));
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

// An entry passes at most this many of the nearest entries of its chain
// without a branch; one that passes them all goes on one entry at a time.
constexpr std::size_t kMostPassedAtOnce = 4;

// Inserts entry i into its chain, of which at least `kBefore` entries, at
// most kMostPassedAtOnce, stand before it and are looked at. The chain
// before entry i is already sorted, so the entries it passes are the
// nearest ones: they are counted without a branch, and the entry and those
// it passes are stored in their new places at once. Returns false, having
// changed nothing, when it would pass all kMostPassedAtOnce.
template <std::size_t kBefore>
bool InsertAmongNearest(KeyEntry* at, std::size_t i, std::size_t gap) {
  static_assert(kBefore >= 1 && kBefore <= kMostPassedAtOnce);
  const std::uint64_t moving = at[i].bits();
  const std::uint64_t ceiling = at[i].KeyCeiling();
  // was[k] stands k places before entry i in its chain.
  std::array<std::uint64_t, kBefore + 1> was;
  was[0] = moving;
  unsigned passed = 0;
  for (std::size_t k = 1; k <= kBefore; ++k) {
    was[k] = at[i - k * gap].bits();
    passed += was[k] > ceiling ? 1u : 0u;
  }
  if (kBefore == kMostPassedAtOnce && passed == kBefore) return false;
  // The entry lands `passed` places down; those it passed move up one.
  constexpr std::size_t kLastPlace = kBefore == kMostPassedAtOnce ? kBefore - 1 : kBefore;
  for (std::size_t k = 0; k <= kLastPlace; ++k) {
    const std::uint64_t passed_entry = k < kBefore ? was[k + 1] : 0;
    at[i - k * gap] =
        KeyEntry::FromBits(Select(k < passed, passed_entry, Select(k == passed, moving, was[k])));
  }
  return true;
}

// One pass of the diminishing-increment sort: every entry from `gap` on is
// inserted into its chain (the entries a multiple of the gap before it),
// passing the entries whose keys are strictly greater. Nearly every entry
// passes at most three; only one that passes four takes the loop.
void InsertionPass(std::span<KeyEntry> entries, std::size_t gap) {
  static_assert(kMostPassedAtOnce == 4, "a loop for each shorter chain");
  KeyEntry* const at = entries.data();
  const std::size_t count = entries.size();
  std::size_t i = gap;
  for (; i < count && i < 2 * gap; ++i)
    InsertAmongNearest<1>(at, i, gap);
  for (; i < count && i < 3 * gap; ++i)
    InsertAmongNearest<2>(at, i, gap);
  for (; i < count && i < 4 * gap; ++i)
    InsertAmongNearest<3>(at, i, gap);
  for (; i < count; ++i) {
    if (!InsertAmongNearest<4>(at, i, gap)) InsertEntry(entries, i, gap);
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

void OrderByPassword(std::span<const DupEntry> members, std::span<std::uint16_t> order) {
  const auto password = [](const DupEntry& m) { return m.password.view(); };
  if (AllAlike(members, password)) return KeepOrder(order);
  ExchangeSort(members, order, [&password](const DupEntry& m) { return UpperCased(password(m)); });
}

void OrderBySurname(std::span<const DupEntry> members, std::span<std::uint16_t> order) {
  const auto name = [](const DupEntry& m) { return m.name.view(); };
  if (AllAlike(members, name)) return KeepOrder(order);
  ExchangeSort(members, order,
               [&name](const DupEntry& m) { return UpperCased(LastWord(name(m))); });
}

}  // namespace twinsift
