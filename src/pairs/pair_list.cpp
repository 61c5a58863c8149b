/*
 * Finds users who may be one person registered twice, without comparing every user with every
 * other. AddUser fills the storage; FindPairs then indexes the users by feature value, weighs
 * pairs that share a value, learns better weights from the pairs it kept, joins strong pairs into
 * groups and puts the list in order. Weighed, FocusPairs, CountListed and WholeGroup only read
 * that result, so they need a finished FindPairs. All state is in PairListStorage, and each kept
 * pair has its lower user number as a, which the sorting and searching rely on.
 */
#include "pairs/pair_list.h"

#include <algorithm>
#include <utility>

#include "util/log2.h"

namespace twinsift {
namespace {

// A sorted entry holds the value above and the user number in its low 16 bits: value 5 of user 3
// is 0x50003. A user number past 16 bits would spill into the value.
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
  // The value takes bits 16 to 47, so four passes cover it. The user bits need no pass: each pass
  // is stable, and the entries came in user order.
  for (int shift = 16; shift < 48; shift += 8) {
    std::array<std::uint32_t, 256>& counts = storage.digit_counts;
    counts.fill(0);
    for (const std::uint64_t entry : from)
      ++counts[entry >> shift & 0xFF];
    // If the first entry's byte is counted as often as there are entries, all share it and the
    // pass would move nothing.
    if (counts[from.front() >> shift & 0xFF] == from.size()) continue;
    // Turns the counts into the place where each byte's first entry goes: counts 3, 0, 2 become 0,
    // 3, 3.
    std::uint32_t start = 0;
    for (std::uint32_t& count : counts)
      start += std::exchange(count, start);
    for (const std::uint64_t entry : from)
      to[counts[entry >> shift & 0xFF]++] = entry;
    std::swap(from, to);
  }
  // Each pass that ran swapped the two buffers, so after an odd number of them the sorted entries
  // lie in the scratch and have to be copied back.
  if (from.data() != entries.data()) std::copy(from.begin(), from.end(), entries.begin());
}

// Sorts one feature's values and notes, for every user, how many users
// hold its value, where it stands among them and how many follow it.
void IndexValues(Feature feature, PairListStorage& storage) {
  ValueIndex& index = storage.values[static_cast<std::size_t>(feature)];
  const std::size_t users = storage.user_count;
  index.sorted.resize(users);
  index.holders.assign(users, 0);
  index.position.resize(users);
  index.later_holders.resize(users);
  std::size_t count = 0;
  for (std::size_t user = 0; user < users; ++user) {
    if (const std::optional<std::uint32_t> value = FeatureValue(feature, SourceOf(storage, user))) {
      index.sorted[count++] = std::uint64_t{*value} << 16 | user;
    }
  }
  index.sorted.resize(count);
  if (count > 0) SortByValue(index.sorted, storage);
  // Each turn takes one run of equal values. For a run at places 5, 6 and 7, each user gets 3
  // holders, the positions are 5, 6 and 7, and the later holders 2, 1 and 0.
  for (std::size_t start = 0, end = 0; start < count; start = end) {
    const std::uint64_t value = index.sorted[start] >> 16;
    while (end < count && index.sorted[end] >> 16 == value)
      ++end;
    for (std::size_t n = start; n < end; ++n) {
      const std::size_t user = index.sorted[n] & kUserMask;
      index.holders[user] = static_cast<std::uint16_t>(end - start);
      index.position[user] = static_cast<std::uint16_t>(n);
      index.later_holders[user] = static_cast<std::uint16_t>(end - n - 1);
    }
  }
}

// Here n is a place in the sorted entries, not a user number.
std::uint16_t UserAt(const ValueIndex& index, std::size_t n) {
  return static_cast<std::uint16_t>(index.sorted[n] & kUserMask);
}

// The runs of kLeastCrowd or more holders of one whole-user value: the
// users in each who are truly identical to its first (a hash shared by
// chance is not), when there are kLeastCrowd or more of them.
void FindCrowds(PairListStorage& storage) {
  const ValueIndex& index = storage.values[static_cast<std::size_t>(Feature::kWholeUser)];
  storage.crowds.clear();
  storage.in_crowd.assign(storage.user_count, 0);
  // Steps from run to run by the holders of each run's first user, which is the run's length.
  for (std::size_t start = 0; start < index.sorted.size();) {
    const std::uint16_t first = UserAt(index, start);
    const std::size_t end = start + index.holders[first];
    if (index.holders[first] >= kLeastCrowd) {
      Crowd crowd;
      for (std::size_t n = start; n < end; ++n) {
        const std::uint16_t user = UserAt(index, n);
        if (AgreeOnAllBut(storage.fields[first], storage.fields[user], std::nullopt))
          crowd.members.push_back(user);
      }
      if (crowd.members.size() >= kLeastCrowd) {
        // Starts at 1 on purpose: the first member keeps 0 and is still compared with users
        // outside, on behalf of the whole crowd. The others hold the crowd's index plus one, so
        // that 0 can mean no crowd.
        for (std::size_t n = 1; n < crowd.members.size(); ++n)
          storage.in_crowd[crowd.members[n]] = static_cast<std::uint32_t>(storage.crowds.size() + 1);
        storage.crowds.push_back(std::move(crowd));
      }
    }
    start = end;
  }
}

// The values too common to open comparisons of their own, one entry each.
void NoteCommonValues(PairListStorage& storage) {
  storage.common_values.clear();
  for (std::size_t f = 0; f < kFeatureCount; ++f) {
    const auto feature = static_cast<Feature>(f);
    // A feature with a left-out group is not cut off by kMostSharing in WaysInOf, so its values
    // are never too common and are not noted.
    if (!OpensComparisons(feature) || LeftOutBy(feature)) continue;
    const ValueIndex& index = storage.values[f];
    for (std::size_t start = 0; start < index.sorted.size();) {
      const std::uint16_t first = UserAt(index, start);
      // The first holder stands for the value, which can be looked up again from that user.
      if (index.holders[first] > kMostSharing)
        storage.common_values.push_back({feature, first, index.holders[first]});
      start += index.holders[first];
    }
  }
}

// Keeps the stronger half when the kept pairs fill their room; returns the
// weakest weight still kept.
MilliBits LetWeakerGo(PairListStorage& storage) {
  std::vector<ScoredPair>& kept = storage.kept;
  const std::size_t keep = kept.size() / 2;
  const auto by_weight = [](const ScoredPair& x, const ScoredPair& y) { return x.total > y.total; };
  // Only splits the pairs at the middle, which is cheaper than a full sort; neither half is in
  // order afterwards, and which of several equal weights at the border stay is not defined.
  std::nth_element(kept.begin(), kept.begin() + static_cast<std::ptrdiff_t>(keep), kept.end(),
                   by_weight);
  storage.left_out.let_go += kept.size() - keep;
  kept.resize(keep);
  return std::min_element(kept.begin(), kept.end(),
                          [](const ScoredPair& x, const ScoredPair& y) { return x.total < y.total; })
      ->total;
}

// Takes in weighed pairs while keeping the list within kept_room. Its own floor starts at the
// storage's and only rises, each time the weaker half is let go, so later weak pairs are turned
// away at once.
class PairKeeper {
 public:
  explicit PairKeeper(PairListStorage& storage) : storage_(storage), sources_(SourcesOf(storage)) {}

  void Weigh(std::uint16_t a, std::uint16_t b) {
    const Comparison comparison = Compare(storage_.fields[a], storage_.fields[b]);
    // The member function hides the free one of the same name, hence the qualified call.
    const MilliBits total = twinsift::Weigh(comparison, a, b, sources_).total;
    // Noted before the floor is looked at, so that the focus user's pairs are there however weak
    // they are.
    if (storage_.focus == a || storage_.focus == b) storage_.focus_pairs.push_back({a, b, total});
    if (total < floor_) {
      // Counts only pairs that were good enough for the list but lost their place to the raised
      // floor; those below the storage's own floor were never due to be listed.
      if (total >= storage_.floor) ++storage_.left_out.let_go;
      return;
    }
    if (storage_.kept.size() >= storage_.kept_room) {
      // The new pair is measured against the raised floor too. One that equals the weakest pair
      // still kept is let in.
      floor_ = std::max(floor_, LetWeakerGo(storage_));
      if (total < floor_) {
        ++storage_.left_out.let_go;
        return;
      }
    }
    storage_.kept.push_back({a, b, total});
  }

 private:
  PairListStorage& storage_;
  WeightSources sources_;
  MilliBits floor_ = storage_.floor;
};

// A user's ways in: its values that open comparisons, rarest first.
struct WaysIn {
  std::array<std::uint8_t, kFeatureCount> features{};
  std::size_t count = 0;
};

WaysIn WaysInOf(std::uint16_t user, const PairListStorage& storage) {
  WaysIn ways;
  for (std::size_t f = 0; f < kFeatureCount; ++f) {
    const auto feature = static_cast<Feature>(f);
    if (!OpensComparisons(feature)) continue;
    const ValueIndex& index = storage.values[f];
    const std::uint16_t holders = index.holders[user];
    // With no later holder there is nothing to do: the earlier holders met this user in their own
    // turns. Testing holders first also keeps later_holders from being read where it was not set.
    if (holders < 2 || index.later_holders[user] == 0) continue;
    // Very common values open no comparisons, unless the feature also demands agreement on
    // everything but one group of fields, which holds the candidates down.
    if (holders > kMostSharing && !LeftOutBy(feature)) continue;
    // Insertion by holders: a dozen features at most.
    std::size_t at = ways.count++;
    // Moves commoner values back until the place is found: holders 5, 2 and 9 end as 2, 5, 9.
    // Equal ones stay in feature order.
    for (; at > 0 && storage.values[ways.features[at - 1]].holders[user] > holders; --at)
      ways.features[at] = ways.features[at - 1];
    ways.features[at] = static_cast<std::uint8_t>(f);
  }
  return ways;
}

// Every later user who shares a value of `user`'s that opens comparisons,
// each once, through the rarest values first, up to kMostCompared of them;
// the rest are counted.
void WeighCandidatesOf(std::uint16_t user, PairListStorage& storage, PairKeeper& keeper) {
  // A later crowd member is identical to the crowd's first user, whose comparisons speak for it.
  if (storage.in_crowd[user] != 0) return;
  // The user number plus one, as 0 in met_by means not met. Each user has its own mark, so met_by
  // needs no clearing between users.
  const auto mark = static_cast<std::uint16_t>(user + 1);
  const WaysIn ways = WaysInOf(user, storage);
  std::uint32_t compared = 0;
  for (std::size_t w = 0; w < ways.count; ++w) {
    const ValueIndex& index = storage.values[ways.features[w]];
    const std::optional<FieldGroup> left_out = LeftOutBy(static_cast<Feature>(ways.features[w]));
    // The holders of one value stand in the order of their numbers.
    const std::size_t from = index.position[user] + 1u;
    const std::size_t end = from + index.later_holders[user];
    for (std::size_t n = from; n < end; ++n) {
      const std::uint16_t other = UserAt(index, n);
      if (storage.met_by[other] == mark || storage.in_crowd[other] != 0) continue;
      // A candidate refused here is not marked as met, because another shared value may still
      // bring it in.
      if (left_out && !AgreeOnAllBut(storage.fields[user], storage.fields[other], left_out))
        continue;
      // Because the rarest values go first, the limit cuts off candidates who share only commoner
      // ones.
      if (compared == kMostCompared) {
        // The candidates past the limit, at most: one met through two values
        // counts twice.
        std::uint64_t past_limit = end - n;
        for (std::size_t rest = w + 1; rest < ways.count; ++rest)
          past_limit += storage.values[ways.features[rest]].later_holders[user];
        storage.left_out.past_limit += past_limit;
        ++storage.left_out.users_at_limit;
        return;
      }
      storage.met_by[other] = mark;
      ++compared;
      keeper.Weigh(user, other);
    }
  }
}

// Follows the parents up to the user who is its own parent, and points each user passed at its
// grandparent, so that later walks are shorter. This writes to the storage, so functions on a
// const storage read group_of instead.
std::uint16_t Root(PairListStorage& storage, std::uint16_t user) {
  while (storage.parent[user] != user) {
    storage.parent[user] = storage.parent[storage.parent[user]];
    user = storage.parent[user];
  }
  return user;
}

void Join(PairListStorage& storage, std::uint16_t a, std::uint16_t b) {
  const std::uint16_t x = Root(storage, a);
  const std::uint16_t y = Root(storage, b);
  // The lower root stays, so a group's root is its lowest user number, in whatever order the pairs
  // are joined.
  if (x != y) storage.parent[std::max(x, y)] = std::min(x, y);
}

// The stronger pair first, then the lower record numbers.
bool Stronger(const ScoredPair& x, const ScoredPair& y) {
  // The user numbers settle equal weights, so the same pairs always come out in the same order.
  if (x.total != y.total) return x.total > y.total;
  if (x.a != y.a) return x.a < y.a;
  return x.b < y.b;
}

bool IsCrowdPair(const PairListStorage& storage, const ScoredPair& pair) {
  // Testing b is enough for pairs from the search, as WeighCandidatesOf never compares a later
  // crowd member.
  return storage.in_crowd[pair.b] != 0 &&
         storage.crowds[storage.in_crowd[pair.b] - 1].members[1] == pair.b;
}

// A crowd's pair: its first user and its second, whatever their weight.
// The focus user, when it is one of the others, is the first user's pair
// too: it was compared through the first user.
void KeepCrowdPairs(PairListStorage& storage) {
  const WeightSources sources = SourcesOf(storage);
  const auto weighed = [&](std::uint16_t a, std::uint16_t b) {
    const Comparison comparison = Compare(storage.fields[a], storage.fields[b]);
    return ScoredPair{a, b, Weigh(comparison, a, b, sources).total};
  };
  for (const Crowd& crowd : storage.crowds) {
    const ScoredPair pair = weighed(crowd.members[0], crowd.members[1]);
    // Added after the search is over, so that LetWeakerGo cannot drop it; it is not held to
    // kept_room or to the floor.
    storage.kept.push_back(pair);
    if (storage.focus == pair.a || storage.focus == pair.b) storage.focus_pairs.push_back(pair);
  }
  if (storage.focus && storage.in_crowd[*storage.focus] != 0) {
    const Crowd& crowd = storage.crowds[storage.in_crowd[*storage.focus] - 1];
    // The second member's pair was already noted in the loop above, and a second entry would list
    // it twice.
    if (crowd.members[1] != *storage.focus)
      storage.focus_pairs.push_back(weighed(crowd.members[0], *storage.focus));
  }
}

// Joins the users of the pairs at or above the threshold, and each crowd's
// members, into groups; group_size holds each root's, until the groups are
// numbered.
void JoinGroups(PairListStorage& storage) {
  for (std::size_t user = 0; user < storage.user_count; ++user)
    storage.parent[user] = static_cast<std::uint16_t>(user);
  // Weaker kept pairs join nobody; they are only listed.
  for (const ScoredPair& pair : storage.kept) {
    if (pair.total >= storage.threshold) Join(storage, pair.a, pair.b);
  }
  for (const Crowd& crowd : storage.crowds) {
    for (const std::uint16_t member : crowd.members)
      Join(storage, crowd.members[0], member);
  }
  storage.group_size.assign(storage.user_count, 0);
  for (std::size_t user = 0; user < storage.user_count; ++user)
    ++storage.group_size[Root(storage, static_cast<std::uint16_t>(user))];
}

// The members of each group of three or four, by its root, at most four.
struct SmallGroup {
  std::array<std::uint16_t, kWholeGroupsUpTo> members{};
  std::size_t count = 0;
};

// Every pair of a group of three or four that no shared value made a
// candidate is compared now: the group shows it, so it is counted too.
void CompleteSmallGroups(PairListStorage& storage) {
  // By root, the group's index in small plus one; 0 for a root whose group is not of the wanted
  // size.
  std::vector<std::uint32_t> slot(storage.user_count, 0);
  std::vector<SmallGroup> small;
  for (std::size_t user = 0; user < storage.user_count; ++user) {
    const std::uint16_t root = Root(storage, static_cast<std::uint16_t>(user));
    const std::uint32_t size = storage.group_size[root];
    if (size < kWholeGroupsFrom || size > kWholeGroupsUpTo) continue;
    if (slot[root] == 0) {
      small.emplace_back();
      slot[root] = static_cast<std::uint32_t>(small.size());
    }
    SmallGroup& group = small[slot[root] - 1];
    // Users come in rising order, so members do too, and the pairs made from them below have a < b
    // like the kept ones.
    group.members[group.count++] = static_cast<std::uint16_t>(user);
  }
  if (small.empty()) return;
  std::vector<ScoredPair> known;
  for (const ScoredPair& pair : storage.kept) {
    if (slot[Root(storage, pair.a)] != 0) known.push_back(pair);
  }
  const auto by_users = [](const ScoredPair& x, const ScoredPair& y) {
    return x.a != y.a ? x.a < y.a : x.b < y.b;
  };
  std::sort(known.begin(), known.end(), by_users);
  const WeightSources sources = SourcesOf(storage);
  for (const SmallGroup& group : small) {
    for (std::size_t x = 0; x < group.count; ++x) {
      for (std::size_t y = x + 1; y < group.count; ++y) {
        const std::uint16_t a = group.members[x];
        const std::uint16_t b = group.members[y];
        // The weight of 0 in the sought pair does not matter, as by_users compares the users only.
        if (std::binary_search(known.begin(), known.end(), ScoredPair{a, b, 0}, by_users))
          continue;
        const Comparison comparison = Compare(storage.fields[a], storage.fields[b]);
        const ScoredPair pair{a, b, Weigh(comparison, a, b, sources).total};
        // Kept even below the floor. It cannot change the groups, since both users are in one
        // already. If A-B and B-C joined three users, this adds A-C.
        storage.kept.push_back(pair);
        if (storage.focus == a || storage.focus == b) storage.focus_pairs.push_back(pair);
      }
    }
  }
}

// Puts the pairs in groups first, strongest first, then the rest; numbers
// the groups in the order of their best pairs and puts each group's pairs
// together.
void OrderList(PairListStorage& storage) {
  std::vector<ScoredPair>& kept = storage.kept;
  // Crowd pairs go to the front even when their weight is below the threshold, so storage.above
  // counts them as well.
  const auto grouped = std::partition(kept.begin(), kept.end(), [&storage](const ScoredPair& p) {
    return p.total >= storage.threshold || IsCrowdPair(storage, p);
  });
  storage.above = static_cast<std::size_t>(grouped - kept.begin());
  std::sort(kept.begin(), grouped, Stronger);
  std::sort(grouped, kept.end(), Stronger);
  storage.group_of.assign(storage.user_count, 0);
  std::vector<std::uint32_t> number_of_root(storage.user_count, 0);
  storage.groups = 0;
  // Numbers groups as they first appear from the strongest pair down: pairs with roots 7, 2, 7
  // make root 7 group 1 and root 2 group 2. Either user would do, as both have one root.
  for (auto pair = kept.begin(); pair != grouped; ++pair) {
    std::uint32_t& number = number_of_root[Root(storage, pair->a)];
    if (number == 0) number = static_cast<std::uint32_t>(++storage.groups);
  }
  // The sizes change their index here, from root to group number less one. The old vector is moved
  // away first because the new one takes its place.
  std::vector<std::uint32_t> size_of_root = std::move(storage.group_size);
  storage.group_size.assign(storage.groups, 0);
  for (std::size_t user = 0; user < storage.user_count; ++user) {
    const std::uint16_t root = Root(storage, static_cast<std::uint16_t>(user));
    storage.group_of[user] = number_of_root[root];
    if (number_of_root[root] != 0) storage.group_size[number_of_root[root] - 1] = size_of_root[root];
  }
  // Has to be stable, so that the pairs within a group stay strongest first.
  std::stable_sort(kept.begin(), grouped, [&storage](const ScoredPair& x, const ScoredPair& y) {
    return storage.group_of[x.a] < storage.group_of[y.a];
  });
}

}  // namespace

// The fields, the check keys and user_count grow together, as all are read by the same user
// number.
void AddUser(PairListStorage& storage, const UserRec& user) {
  storage.fields.push_back(MakePairFields(user));
  std::array<std::int32_t, kCheckCount>& keys = storage.check_keys.emplace_back();
  for (const Check& check : kChecks)
    keys[check.kind] = check.key(user);
  ++storage.user_count;
}

WeightSources SourcesOf(const PairListStorage& storage) {
  WeightSources sources;
  for (std::size_t f = 0; f < kFeatureCount; ++f)
    sources.holders.of[f] = storage.values[f].holders;
  sources.levels = &storage.levels;
  // Weighing fills this cache of logarithms even when the storage is const, so two threads must
  // not weigh over one storage at the same time.
  sources.log2 = &storage.log2;
  return sources;
}

MilliBits ThresholdFor(std::uint32_t users) {
  // Of n users, n / kPriorOneIn twins are expected among n(n - 1) / 2 pairs, which leaves
  // kPriorOneIn * (n - 1) / 2 pairs for each twin. If kPriorOneIn is 20, 10001 users give 100000,
  // or about 16.6 bits, to which the wanted odds are added. Counting at least one other user keeps
  // 0 users from wrapping around.
  const std::uint64_t pairs_per_twin = std::uint64_t{kPriorOneIn} * (users < 2 ? 1 : users - 1) / 2;
  return Log2Milli(kThresholdOdds) + Log2Milli(std::max<std::uint64_t>(pairs_per_twin, 1));
}

// Learns the file's own m from the pairs kept, then weighs them again with
// it; those that fall below the floor are let go.
void LearnTwinShares(PairListStorage& storage) {
  // Holds a pointer to storage.levels, not a copy, so the same sources weigh with the old shares
  // in the first loop and with the new ones after Make.
  const WeightSources sources = SourcesOf(storage);
  TwinShareTally tally;
  for (const ScoredPair& pair : storage.kept) {
    const Comparison comparison = Compare(storage.fields[pair.a], storage.fields[pair.b]);
    tally.Add(comparison, Weigh(comparison, pair.a, pair.b, sources),
              storage.threshold + kSureMargin);
  }
  storage.twin = TwinShares(tally.Shares());
  storage.levels.Make(storage.twin, storage.chance, storage.user_count, storage.log2);
  std::size_t kept = 0;
  for (ScoredPair pair : storage.kept) {
    const Comparison comparison = Compare(storage.fields[pair.a], storage.fields[pair.b]);
    pair.total = Weigh(comparison, pair.a, pair.b, sources).total;
    // Packs the pairs in place: the write index never passes the one being read. Crowd pairs stay
    // whatever they now weigh, because the list shows a crowd through its pair.
    if (pair.total >= storage.floor || IsCrowdPair(storage, pair)) storage.kept[kept++] = pair;
  }
  storage.kept.resize(kept);
}

void FindPairs(PairListStorage& storage) {
  const std::size_t users = storage.user_count;
  storage.twin = TwinShares(kPriorTwinShares);
  storage.threshold = ThresholdFor(storage.user_count);
  // Has to be set before the PairKeeper is made, which copies it as its starting floor.
  storage.floor = storage.threshold - kFloorBelowThreshold;
  storage.kept.clear();
  storage.focus_pairs.clear();
  storage.left_out = {};
  storage.sort_scratch.resize(users);
  for (std::size_t f = 0; f < kFeatureCount; ++f)
    IndexValues(static_cast<Feature>(f), storage);
  storage.sort_scratch = {};
  FindCrowds(storage);
  NoteCommonValues(storage);
  storage.chance.Sample({storage.fields.data(), storage.user_count});
  // The cache begins as zeros, which would pass for known logarithms; Reset marks them unknown,
  // and so must come before Make and any weighing.
  storage.log2.Reset();
  storage.levels.Make(storage.twin, storage.chance, storage.user_count, storage.log2);
  storage.met_by.assign(users, 0);
  PairKeeper keeper(storage);
  for (std::size_t user = 0; user < users; ++user)
    WeighCandidatesOf(static_cast<std::uint16_t>(user), storage, keeper);
  storage.met_by = {};
  KeepCrowdPairs(storage);
  // Learning comes before the joining, as a pair's weight may cross the threshold in either
  // direction.
  for (int round = 0; round < kLearningRounds; ++round)
    LearnTwinShares(storage);
  storage.parent.resize(users);
  JoinGroups(storage);
  CompleteSmallGroups(storage);
  OrderList(storage);
}

ListedPair Weighed(const PairListStorage& storage, std::uint16_t a, std::uint16_t b) {
  ListedPair listed;
  listed.a = a;
  listed.b = b;
  listed.comparison = Compare(storage.fields[a], storage.fields[b]);
  listed.weights = Weigh(listed.comparison, a, b, SourcesOf(storage));
  // Two users who are each in no group both have 0, and two groups may differ; either way the pair
  // has group 0.
  const std::uint32_t group = storage.group_of[a];
  listed.group = group != 0 && group == storage.group_of[b] ? group : 0;
  const ScoredPair pair{a, b, listed.weights.total};
  if (IsCrowdPair(storage, pair)) listed.crowd = &storage.crowds[storage.in_crowd[b] - 1];
  if (listed.weights.total >= storage.threshold) {
    listed.status = PairStatus::kAbove;
  } else {
    // An implied pair is below the threshold itself but is shown because its crowd or its small
    // group is shown whole.
    listed.status = listed.crowd != nullptr || detail::InWholeGroup(storage, pair)
                        ? PairStatus::kImplied
                        : PairStatus::kBelow;
  }
  return listed;
}

std::vector<ListedPair> FocusPairs(const PairListStorage& storage) {
  // These weights date from when each pair was met, mostly before the learning, so a copy is
  // weighed again before it is sorted.
  std::vector<ScoredPair> pairs = storage.focus_pairs;
  const WeightSources sources = SourcesOf(storage);
  for (ScoredPair& pair : pairs) {
    const Comparison comparison = Compare(storage.fields[pair.a], storage.fields[pair.b]);
    pair.total = Weigh(comparison, pair.a, pair.b, sources).total;
  }
  std::sort(pairs.begin(), pairs.end(), Stronger);
  std::vector<ListedPair> listed;
  listed.reserve(pairs.size());
  for (const ScoredPair& pair : pairs)
    listed.push_back(Weighed(storage, pair.a, pair.b));
  return listed;
}

ListCounts CountListed(const PairListStorage& storage) {
  ListCounts counts;
  counts.groups = storage.groups;
  for (std::size_t n = 0; n < storage.kept.size(); ++n) {
    const ScoredPair& pair = storage.kept[n];
    std::uint64_t rows = 1;
    if (IsCrowdPair(storage, pair)) {
      const Crowd& crowd = storage.crowds[storage.in_crowd[pair.b] - 1];
      // The one kept pair stands for the first user with each other member: a crowd of 6 gives 5
      // rows, and if Pairs() counts all 15 of its pairs, 10 are unlisted.
      rows = crowd.members.size() - 1;
      counts.crowd_pairs_unlisted += crowd.Pairs() - rows;
    }
    if (pair.total >= storage.threshold) {
      counts.above += rows;
    } else if (n < storage.above || detail::InWholeGroup(storage, pair)) {
      counts.implied += rows;
    } else if (pair.total >= storage.floor) {
      counts.below += rows;
    }
  }
  return counts;
}

namespace detail {

// Valid only after OrderList, since until then group_size is indexed by root and not by group
// number.
bool InWholeGroup(const PairListStorage& storage, const ScoredPair& pair) {
  const std::uint32_t group = storage.group_of[pair.a];
  if (group == 0 || group != storage.group_of[pair.b]) return false;
  const std::size_t size = storage.group_size[group - 1];
  return size >= kWholeGroupsFrom && size <= kWholeGroupsUpTo;
}

// Takes the kept pairs from start up to end, which should be one group's, with start before end.
// Returns how many pairs it wrote: 0 for a group of another size, else every pair of the members
// found, up to 4 * 3 / 2 = 6, the room in out.
std::size_t WholeGroup(const PairListStorage& storage, std::size_t start, std::size_t end,
                       std::span<ListedPair, 6> out) {
  if (!InWholeGroup(storage, storage.kept[start])) return 0;
  std::array<std::uint16_t, kWholeGroupsUpTo> members{};
  std::size_t count = 0;
  for (std::size_t n = start; n < end; ++n) {
    // Only the members are gathered from the range. The group's weaker pairs stand further back in
    // kept, so all pairs are weighed anew from the members.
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
