/*
 * Finds the pairs of users that are likely the same person without comparing everyone with
 * everyone. FindPairs sorts each feature's values, weighs the pairs that share a value which opens
 * comparisons, keeps those at or above a floor, and weighs them again with shares learned from
 * them. It then splits them at the threshold and joins the stronger ones into groups. All working
 * state lies in PairListStorage, whose users, fields and check keys must be set beforehand.
 * Weighed, InWholeGroup and WholeGroup read the groups and are for use once these are formed.
 */
#include "pairs/pair_list.h"

#include <algorithm>
#include <utility>

#include "util/log2.h"

namespace twinsift {
namespace {

// An index entry holds the user in its low 16 bits and the 32-bit value above them.
constexpr std::uint64_t kUserMask = 0xFFFF;

FeatureSource SourceOf(const PairListStorage& storage, std::size_t user) {
  return {storage.fields[user], storage.check_keys[user]};
}

// Sorts entries added in the order of their users by value, keeping that
// order among equal values: a byte of the value a pass, least significant
// first, and a pass left out where every entry has the same byte.
void SortByValue(std::span<std::uint64_t> entries, PairListStorage& storage) {
  std::span<std::uint64_t> from = entries;
  std::span<std::uint64_t> to{storage.sort_scratch.data(), entries.size()};
  // The shifts cover the value's four bytes and leave out the user's bits: entries arrive in user
  // order and each pass is stable, so that order survives.
  for (int shift = 16; shift < 48; shift += 8) {
    std::array<std::uint32_t, 256>& counts = storage.digit_counts;
    counts.fill(0);
    for (const std::uint64_t entry : from)
      ++counts[entry >> shift & 0xFF];
    // Looks at the first entry, so the span must not be empty; IndexValues checks that before it
    // calls.
    if (counts[from.front() >> shift & 0xFF] == from.size()) continue;
    // Turns counts into starting places: 2, 0, 3 become 0, 2, 2. Each entry placed below then
    // moves its byte's place on by one.
    std::uint32_t start = 0;
    for (std::uint32_t& count : counts)
      start += std::exchange(count, start);
    for (const std::uint64_t entry : from)
      to[counts[entry >> shift & 0xFF]++] = entry;
    std::swap(from, to);
  }
  // After an odd number of passes that moved entries, the result lies in the scratch space.
  if (from.data() != entries.data()) std::copy(from.begin(), from.end(), entries.begin());
}

// Sorts one feature's values and notes, for every user, how many users
// hold its value, where it stands among them and how many follow it.
void IndexValues(Feature feature, PairListStorage& storage) {
  ValueIndex& index = storage.values[static_cast<std::size_t>(feature)];
  const std::size_t users = storage.user_count;
  std::size_t count = 0;
  for (std::size_t user = 0; user < users; ++user) {
    // Zero marks a user without a value. The other two arrays are not reset for such a user, so
    // read them only after checking `holders`.
    index.holders[user] = 0;
    if (const std::optional<std::uint32_t> value = FeatureValue(feature, SourceOf(storage, user))) {
      index.sorted[count++] = std::uint64_t{*value} << 16 | user;
    }
  }
  if (count > 0) SortByValue({index.sorted.data(), count}, storage);
  for (std::size_t start = 0, end = 0; start < count; start = end) {
    const std::uint64_t value = index.sorted[start] >> 16;
    while (end < count && index.sorted[end] >> 16 == value)
      ++end;
    // A run at places 4 to 6 gives each of its users 3 holders, positions 4, 5 and 6, and 2, 1 and
    // 0 later holders.
    for (std::size_t n = start; n < end; ++n) {
      const std::size_t user = index.sorted[n] & kUserMask;
      index.holders[user] = static_cast<std::uint16_t>(end - start);
      index.position[user] = static_cast<std::uint16_t>(n);
      index.later_holders[user] = static_cast<std::uint16_t>(end - n - 1);
    }
  }
}

// Keeps the stronger half when the kept pairs fill their room; returns the
// weakest weight still kept.
MilliBits LetWeakerGo(PairListStorage& storage) {
  // Needs at least two kept pairs, or the half is empty and there is no weakest weight to return.
  // The stronger half ends up in front, in no particular order.
  const std::size_t keep = storage.kept_count / 2;
  const auto by_weight = [](const ScoredPair& x, const ScoredPair& y) { return x.total > y.total; };
  std::nth_element(storage.kept.begin(), storage.kept.begin() + static_cast<std::ptrdiff_t>(keep),
                   storage.kept.begin() + static_cast<std::ptrdiff_t>(storage.kept_count),
                   by_weight);
  storage.let_go += storage.kept_count - keep;
  storage.kept_count = keep;
  return std::min_element(
             storage.kept.begin(), storage.kept.begin() + static_cast<std::ptrdiff_t>(keep),
             [](const ScoredPair& x, const ScoredPair& y) { return x.total < y.total; })
      ->total;
}

// Weighs candidate pairs and stores the strong ones in a fixed room. Each time the room fills, the
// weaker half goes and `floor_` may rise, so later pairs must beat what was kept. A full room thus
// costs weak pairs, not strong ones.
class PairKeeper {
 public:
  explicit PairKeeper(PairListStorage& storage) : storage_(storage), sources_(SourcesOf(storage)) {}

  void Weigh(std::uint16_t a, std::uint16_t b) {
    const Comparison comparison = Compare(storage_.fields[a], storage_.fields[b]);
    // Qualified, because the member of the same name hides the free function.
    const MilliBits total = twinsift::Weigh(comparison, a, b, sources_).total;
    if (total < floor_) {
      // Counts pairs that only the raised floor shut out; those under the storage's own floor were
      // not wanted anyway.
      if (total >= storage_.floor) ++storage_.let_go;
      return;
    }
    if (storage_.kept_count == storage_.kept.size()) {
      floor_ = std::max(floor_, LetWeakerGo(storage_));
      if (total < floor_) {
        ++storage_.let_go;
        return;
      }
    }
    storage_.kept[storage_.kept_count++] = {a, b, total};
  }

 private:
  // Must stay declared before `floor_`, whose initial value is read through it. The storage's
  // floor has to be set before a keeper is made.
  PairListStorage& storage_;
  WeightSources sources_;
  MilliBits floor_ = storage_.floor;
};

struct OpeningFeatures {
  std::array<std::size_t, kFeatureCount> features{};
  std::size_t count = 0;
  const std::size_t* begin() const { return features.data(); }
  const std::size_t* end() const { return features.data() + count; }
};

constexpr OpeningFeatures MakeOpeningFeatures() {
  OpeningFeatures opening;
  for (std::size_t f = 0; f < kFeatureCount; ++f) {
    if (OpensComparisons(static_cast<Feature>(f))) opening.features[opening.count++] = f;
  }
  return opening;
}
constexpr OpeningFeatures kOpeningFeatures = MakeOpeningFeatures();

// Every later user who shares a value of `user`'s that opens comparisons,
// each once.
void WeighCandidatesOf(std::uint16_t user, PairListStorage& storage, PairKeeper& keeper) {
  // Each user has a mark of its own, so `met_by` needs no clearing between users. The added 1
  // keeps user 0 apart from the zero that means not met.
  const auto mark = static_cast<std::uint16_t>(user + 1);
  for (const std::size_t f : kOpeningFeatures) {
    const ValueIndex& index = storage.values[f];
    const std::uint16_t holders = index.holders[user];
    // A value held by very many users would open a number of pairs that grows with the square of
    // its holders. Such a pair can still be met through another feature.
    if (holders < 2 || holders > kMostSharing) continue;
    // The holders of one value stand in the order of their numbers.
    const std::size_t from = index.position[user] + 1u;
    // Looking only at later holders gives each pair once, with the lower user as `a`.
    for (std::size_t n = from; n < from + index.later_holders[user]; ++n) {
      const auto other = static_cast<std::uint16_t>(index.sorted[n] & kUserMask);
      if (storage.met_by[other] == mark) continue;
      storage.met_by[other] = mark;
      keeper.Weigh(user, other);
    }
  }
}

// Follows parents to the group's root and shortens the path on the way. Parents are set only for
// users in pairs at or above the threshold, so ask for no others.
std::uint16_t Root(PairListStorage& storage, std::uint16_t user) {
  while (storage.parent[user] != user) {
    storage.parent[user] = storage.parent[storage.parent[user]];
    user = storage.parent[user];
  }
  return user;
}

// The stronger pair first, then the lower record numbers.
bool Stronger(const ScoredPair& x, const ScoredPair& y) {
  if (x.total != y.total) return x.total > y.total;
  if (x.a != y.a) return x.a < y.a;
  return x.b < y.b;
}

// Joins the users of the pairs at or above the threshold into groups, and
// numbers the groups in the order of their best pairs.
void FormGroups(PairListStorage& storage) {
  const std::span<ScoredPair> above{storage.kept.data(), storage.above};
  for (const ScoredPair& pair : above) {
    storage.parent[pair.a] = pair.a;
    storage.parent[pair.b] = pair.b;
  }
  for (const ScoredPair& pair : above) {
    const std::uint16_t x = Root(storage, pair.a);
    const std::uint16_t y = Root(storage, pair.b);
    // The lower user becomes the root: pairs 2-5 and 5-9 both end up under 2.
    if (x != y) storage.parent[std::max(x, y)] = std::min(x, y);
  }
  // Strongest first: each group's first pair is its best.
  std::sort(above.begin(), above.end(), Stronger);
  storage.groups = 0;
  for (const ScoredPair& pair : above) {
    const std::uint16_t root = Root(storage, pair.a);
    // Relies on FindPairs having zeroed `group_of`. The root counts as the first member, and each
    // other user adds one when first met: 2-5 and 5-9 make a group of 3.
    if (storage.group_of[root] == 0) {
      storage.group_of[root] = static_cast<std::uint32_t>(++storage.groups);
      storage.group_size[storage.groups - 1] = 1;
    }
    for (const std::uint16_t user : {pair.a, pair.b}) {
      if (storage.group_of[user] != 0) continue;
      storage.group_of[user] = storage.group_of[root];
      ++storage.group_size[storage.group_of[root] - 1];
    }
  }
  // Stable, so the pairs within a group stay strongest first. Looking at `a` is enough, as both
  // users are in one group.
  std::stable_sort(above.begin(), above.end(),
                   [&storage](const ScoredPair& x, const ScoredPair& y) {
                     return storage.group_of[x.a] < storage.group_of[y.a];
                   });
}

}  // namespace

// The result points into the storage, which must outlive it. Level tables made later are seen
// through the same pointers.
WeightSources SourcesOf(const PairListStorage& storage) {
  WeightSources sources;
  for (std::size_t f = 0; f < kFeatureCount; ++f)
    sources.holders.of[f] = {storage.values[f].holders.data(), storage.user_count};
  sources.levels = &storage.levels;
  sources.log2 = &storage.log2;
  return sources;
}

MilliBits ThresholdFor(std::uint32_t users) {
  // With one twin pair per kPriorOneIn users, n users hold n / kPriorOneIn twin pairs among n(n -
  // 1) / 2. At 1 in 20 and 1001 users that is 20 * 1000 / 2 = 10000 pairs per twin. Adding the
  // logarithms multiplies this by the odds asked for. Fewer than two users count as two, so the
  // subtraction cannot wrap.
  const std::uint64_t pairs_per_twin = std::uint64_t{kPriorOneIn} * (users < 2 ? 1 : users - 1) / 2;
  return Log2Milli(kThresholdOdds) + Log2Milli(std::max<std::uint64_t>(pairs_per_twin, 1));
}

// Learns the file's own m from the pairs kept, then weighs them again with
// it; those that fall below the floor are let go.
void LearnTwinShares(PairListStorage& storage) {
  const WeightSources sources = SourcesOf(storage);
  TwinShareTally tally;
  for (std::size_t n = 0; n < storage.kept_count; ++n) {
    const ScoredPair& pair = storage.kept[n];
    const Comparison comparison = Compare(storage.fields[pair.a], storage.fields[pair.b]);
    tally.Add(comparison, Weigh(comparison, pair.a, pair.b, sources),
              storage.threshold + kSureMargin);
  }
  storage.twin = TwinShares(tally.Shares());
  // Comes after the whole tally, which must see weights from one set of tables. `sources` needs no
  // renewal for the loop below.
  storage.levels.Make(storage.twin, storage.chance, storage.user_count, storage.log2);
  std::size_t kept = 0;
  for (std::size_t n = 0; n < storage.kept_count; ++n) {
    ScoredPair pair = storage.kept[n];
    const Comparison comparison = Compare(storage.fields[pair.a], storage.fields[pair.b]);
    pair.total = Weigh(comparison, pair.a, pair.b, sources).total;
    // Packs the pairs in place: `kept` does not run ahead of `n`, so no unread pair is
    // overwritten. Pairs dropped here are not added to `let_go`.
    if (pair.total >= storage.floor) storage.kept[kept++] = pair;
  }
  storage.kept_count = kept;
}

void FindPairs(PairListStorage& storage) {
  // Starts from the prior shares, so nothing learned in an earlier run carries over.
  storage.twin = TwinShares(kPriorTwinShares);
  storage.threshold = ThresholdFor(storage.user_count);
  storage.floor = storage.threshold - kFloorBelowThreshold;
  storage.kept_count = 0;
  storage.let_go = 0;
  // Every feature is indexed, not just those that open comparisons, because the weights are given
  // the holder counts of all of them.
  for (std::size_t f = 0; f < kFeatureCount; ++f)
    IndexValues(static_cast<Feature>(f), storage);
  storage.chance.Sample({storage.fields.data(), storage.user_count});
  storage.log2.Reset();
  storage.levels.Make(storage.twin, storage.chance, storage.user_count, storage.log2);
  std::fill_n(storage.met_by.begin(), storage.user_count, std::uint16_t{0});
  std::fill_n(storage.group_of.begin(), storage.user_count, std::uint32_t{0});
  PairKeeper keeper(storage);
  for (std::size_t user = 0; user < storage.user_count; ++user)
    WeighCandidatesOf(static_cast<std::uint16_t>(user), storage, keeper);
  for (int round = 0; round < kLearningRounds; ++round)
    LearnTwinShares(storage);
  const auto end = storage.kept.begin() + static_cast<std::ptrdiff_t>(storage.kept_count);
  // FormGroups expects the pairs at or above the threshold in front. It reorders only those, so
  // `below` still marks the border afterwards.
  const auto below = std::partition(storage.kept.begin(), end, [&storage](const ScoredPair& p) {
    return p.total >= storage.threshold;
  });
  storage.above = static_cast<std::size_t>(below - storage.kept.begin());
  std::sort(below, end, Stronger);
  FormGroups(storage);
  // Pairs inside a group that is listed whole are left out of this count, so it has to wait until
  // the groups are formed.
  storage.below = static_cast<std::size_t>(std::count_if(
      below, end, [&storage](const ScoredPair& p) { return !detail::InWholeGroup(storage, p); }));
}

ListedPair Weighed(const PairListStorage& storage, std::uint16_t a, std::uint16_t b) {
  ListedPair listed;
  listed.a = a;
  listed.b = b;
  listed.comparison = Compare(storage.fields[a], storage.fields[b]);
  listed.weights = Weigh(listed.comparison, a, b, SourcesOf(storage));
  const std::uint32_t group = storage.group_of[a];
  listed.group = group != 0 && group == storage.group_of[b] ? group : 0;
  if (listed.weights.total >= storage.threshold) {
    listed.status = PairStatus::kAbove;
  } else {
    // The weight of 0 only fills the place: InWholeGroup looks at the two users alone.
    listed.status =
        detail::InWholeGroup(storage, {a, b, 0}) ? PairStatus::kImplied : PairStatus::kBelow;
  }
  return listed;
}

namespace detail {

bool InWholeGroup(const PairListStorage& storage, const ScoredPair& pair) {
  const std::uint32_t group = storage.group_of[pair.a];
  // Group 0 is ruled out first, since group numbers start at 1 and the size is looked up at group
  // - 1.
  if (group == 0 || group != storage.group_of[pair.b]) return false;
  const std::size_t size = storage.group_size[group - 1];
  return size >= kWholeGroupsFrom && size <= kWholeGroupsUpTo;
}

// Takes a run of one group's pairs in `kept` and writes every pair among its members, including
// those the threshold left out: 2-5 and 5-9 bring in 2-9. Four members make 4 * 3 / 2 = 6 pairs,
// the room in `out`. Returns 0 for a group too small or too large to be listed whole.
std::size_t WholeGroup(const PairListStorage& storage, std::size_t start, std::size_t end,
                       std::span<ListedPair, 6> out) {
  const std::uint32_t group = storage.group_of[storage.kept[start].a];
  const std::size_t size = storage.group_size[group - 1];
  if (size < kWholeGroupsFrom || size > kWholeGroupsUpTo) return 0;
  std::array<std::uint16_t, kWholeGroupsUpTo> members{};
  std::size_t count = 0;
  for (std::size_t n = start; n < end; ++n) {
    for (const std::uint16_t user : {storage.kept[n].a, storage.kept[n].b}) {
      if (std::find(members.begin(), members.begin() + static_cast<std::ptrdiff_t>(count), user) ==
              members.begin() + static_cast<std::ptrdiff_t>(count) &&
          count < members.size()) {
        members[count++] = user;
      }
    }
  }
  // Insertion sort: at most four members.
  for (std::size_t n = 1; n < count; ++n) {
    for (std::size_t k = n; k > 0 && members[k - 1] > members[k]; --k)
      std::swap(members[k - 1], members[k]);
  }
  std::size_t pairs = 0;
  for (std::size_t x = 0; x < count; ++x) {
    for (std::size_t y = x + 1; y < count; ++y)
      out[pairs++] = Weighed(storage, members[x], members[y]);
  }
  std::sort(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(pairs),
            [](const ListedPair& p, const ListedPair& q) {
              return Stronger({p.a, p.b, p.weights.total}, {q.a, q.b, q.weights.total});
            });
  return pairs;
}

}  // namespace detail

}  // namespace twinsift
