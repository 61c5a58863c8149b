#include "pairs/list/pair_list.h"

#include <algorithm>
#include <utility>

namespace twinsift {
namespace {

// The verdicts' order: by users, the first first.
bool VerdictsInOrder(const JudgedPair& x, const JudgedPair& y) {
  return x.a != y.a ? x.a < y.a : x.b < y.b;
}

// The verdict on users `a` < `b`, if any: the verdicts are in order.
const JudgedPair* FindVerdict(const PairListStorage& storage, std::uint16_t a, std::uint16_t b) {
  const auto at = std::lower_bound(storage.judged.begin(), storage.judged.end(),
                                   JudgedPair{a, b, Judged::kNot}, VerdictsInOrder);
  return at != storage.judged.end() && at->a == a && at->b == b ? &*at : nullptr;
}

// Keeps the stronger half when the kept pairs fill their room; returns the
// weakest weight still kept.
MilliBits LetWeakerGo(PairListStorage& storage) {
  std::vector<ComparedPair>& kept = storage.kept;
  const std::size_t keep = kept.size() / 2;
  const auto by_weight = [](const ComparedPair& x, const ComparedPair& y) {
    return x.total > y.total;
  };
  std::nth_element(kept.begin(), kept.begin() + static_cast<std::ptrdiff_t>(keep), kept.end(),
                   by_weight);
  storage.candidates.left_out.let_go += kept.size() - keep;
  kept.resize(keep);
  return std::min_element(
             kept.begin(), kept.end(),
             [](const ComparedPair& x, const ComparedPair& y) { return x.total < y.total; })
      ->total;
}

// Keeps the candidates that reach the floor, within the room.
class PairKeeper {
 public:
  explicit PairKeeper(PairListStorage& storage) : storage_(storage) {}

  void Keep(const ComparedPair& pair) {
    if (storage_.focus == pair.a || storage_.focus == pair.b) storage_.focus_pairs.push_back(pair);
    // A pair at one phone of a household is kept whatever its first
    // weight, up to kMostHouseholdPairs of them: its stratum learns from
    // its pairs, and may weigh one far above that. (Those who share only a
    // family name are mostly strangers, and weigh less as a household's
    // than field by field.)
    const Household household = HouseholdOf(pair.comparison);
    const bool at_one_phone = household != Household::kNone && KeyOf(household) == Field::kPhone &&
                              households_below_ < kMostHouseholdPairs;
    if (pair.total < floor_ && at_one_phone) ++households_below_;
    if (pair.total < floor_ && !at_one_phone) {
      if (pair.total >= storage_.floor()) ++storage_.candidates.left_out.let_go;
      return;
    }
    if (storage_.kept.size() >= storage_.kept_room) {
      floor_ = std::max(floor_, LetWeakerGo(storage_));
      if (pair.total < floor_) {
        ++storage_.candidates.left_out.let_go;
        return;
      }
    }
    storage_.kept.push_back(pair);
  }

 private:
  PairListStorage& storage_;
  MilliBits floor_ = storage_.floor() - kKeepMargin;
  std::size_t households_below_ = 0;
};

// A crowd's pair: its first user and its second, whatever their weight.
// The focus user, when it is one of the others, is the first user's pair
// too: it was compared through the first user.
void KeepCrowdPairs(PairListStorage& storage) {
  for (const Crowd& crowd : storage.candidates.crowds) {
    const ComparedPair pair = CompareAndWeigh(storage, crowd.members[0], crowd.members[1]);
    storage.kept.push_back(pair);
    if (storage.focus == pair.a || storage.focus == pair.b) storage.focus_pairs.push_back(pair);
  }
  if (!storage.focus) return;
  if (const Crowd* crowd = storage.candidates.CrowdOf(*storage.focus)) {
    if (crowd->members[1] != *storage.focus)
      storage.focus_pairs.push_back(CompareAndWeigh(storage, crowd->members[0], *storage.focus));
  }
}

// Every kept pair gets its verdict; a pair judged the same that was no
// candidate is compared now.
void ApplyVerdicts(PairListStorage& storage) {
  if (storage.judged.empty()) return;
  // The verdicts found among the kept pairs, by their place in `judged`
  // (ordered by users): the kept pairs are not copied to be looked up.
  std::vector<std::uint8_t> kept(storage.judged.size(), 0);
  for (ComparedPair& pair : storage.kept) {
    const JudgedPair* verdict = FindVerdict(storage, pair.a, pair.b);
    if (verdict == nullptr) continue;
    pair.judged = verdict->judged;
    kept[static_cast<std::size_t>(verdict - storage.judged.data())] = 1;
  }
  for (std::size_t n = 0; n < storage.judged.size(); ++n) {
    const JudgedPair& verdict = storage.judged[n];
    if (verdict.judged != Judged::kSame || kept[n] != 0) continue;
    ComparedPair pair = CompareAndWeigh(storage, verdict.a, verdict.b);
    pair.judged = Judged::kSame;
    storage.kept.push_back(pair);
    if (storage.focus == pair.a || storage.focus == pair.b) storage.focus_pairs.push_back(pair);
  }
}

// The pairs that fell below the floor as the model learnt are let go, and
// so are the pairs judged different, which no row shows.
void DropBelowFloor(PairListStorage& storage) {
  std::erase_if(storage.kept, [&storage](const ComparedPair& pair) {
    if (pair.judged != Judged::kNot) return pair.judged == Judged::kDifferent;
    return pair.total < storage.floor() && !IsCrowdPair(storage.candidates, pair);
  });
}

// Every pair of a group of three or four that no shared value made a
// candidate, or that fell below the floor, is compared now: the group shows
// it, so it is counted too.
void CompleteSmallGroups(PairListStorage& storage) {
  for (const auto& [a, b] :
       UnkeptSmallGroupPairs(storage.kept, storage.users.count(), storage.groups)) {
    if (JudgedOf(storage, a, b) == Judged::kDifferent) continue;
    const ComparedPair pair = CompareAndWeigh(storage, a, b);
    storage.kept.push_back(pair);
    if (storage.focus == a || storage.focus == b) storage.focus_pairs.push_back(pair);
  }
}

}  // namespace

void SetVerdicts(PairListStorage& storage, std::vector<JudgedPair> verdicts) {
  // The last verdict on a pair holds: a stable sort keeps the file's order
  // among a pair's verdicts, and the last of each run is kept.
  std::stable_sort(verdicts.begin(), verdicts.end(), VerdictsInOrder);
  storage.judged.clear();
  for (std::size_t n = 0; n < verdicts.size(); ++n) {
    if (n + 1 < verdicts.size() && !VerdictsInOrder(verdicts[n], verdicts[n + 1])) continue;
    // An answer taken back leaves the pair unjudged.
    if (verdicts[n].judged != Judged::kNot) storage.judged.push_back(verdicts[n]);
  }
}

Judged JudgedOf(const PairListStorage& storage, std::uint16_t a, std::uint16_t b) {
  const JudgedPair* verdict = FindVerdict(storage, a, b);
  return verdict != nullptr ? verdict->judged : Judged::kNot;
}

void AddUser(PairListStorage& storage, const UserRec& user) {
  storage.users.fields.push_back(MakePairFields(user));
  std::array<std::int32_t, kCheckCount>& keys = storage.users.check_keys.emplace_back();
  for (const Check& check : kChecks)
    keys[check.kind] = check.key(user);
}

namespace {

WeightSources MakeSources(const PairListStorage& storage) {
  WeightSources sources;
  sources.users = storage.users.fields;
  sources.holders = HoldersOf(storage.candidates);
  sources.levels = &storage.model.levels;
  sources.household = &storage.model.household;
  sources.log2 = &storage.model.log2;
  return sources;
}

}  // namespace

ComparedPair CompareAndWeigh(const PairListStorage& storage, std::uint16_t a, std::uint16_t b) {
  ComparedPair pair{a, b, Compare(storage.users.fields[a], storage.users.fields[b]), Judged::kNot,
                    0};
  pair.total = Weigh(pair.comparison, a, b, storage.sources).total;
  return pair;
}

void FindPairs(PairListStorage& storage) {
  const std::size_t users = storage.users.count();
  storage.kept.clear();
  // The room reserved, not touched: the pages taken are the pairs kept,
  // and the vector is never copied as it grows.
  storage.kept.reserve(storage.kept_room);
  storage.focus_pairs.clear();
  IndexUsers(storage.users, storage.candidates);
  StartModel(storage.users.fields, storage.model);
  storage.sources = MakeSources(storage);
  PairKeeper keeper(storage);
  ForEachCandidate(storage.users, storage.candidates, [&](std::uint16_t a, std::uint16_t b) {
    keeper.Keep(CompareAndWeigh(storage, a, b));
  });
  KeepCrowdPairs(storage);
  ApplyVerdicts(storage);
  EstimateModel(storage.kept, users, storage.sources, storage.model);
  // A person's own records are no other holders of the person's values:
  // once the pairs have joined groups, the holders are counted as people,
  // and the model is estimated again with the weights they give.
  JoinGroups(storage.kept, storage.threshold(), storage.candidates, users, storage.groups);
  CountHoldersAsPeople(storage.groups, storage.candidates);
  EstimateModel(storage.kept, users, storage.sources, storage.model, kEstimateRoundsAgain);
  DropBelowFloor(storage);
  JoinGroups(storage.kept, storage.threshold(), storage.candidates, users, storage.groups);
  CompleteSmallGroups(storage);
  OrderList(storage.kept, storage.threshold(), storage.candidates, users, storage.groups);
  storage.whole_group_pairs.clear();
  for (const ComparedPair& pair : storage.kept) {
    if (storage.groups.InWholeGroup(pair.a, pair.b)) storage.whole_group_pairs.push_back(pair);
  }
  std::sort(storage.whole_group_pairs.begin(), storage.whole_group_pairs.end(), ByUsers);
  ReleaseRuns(storage.candidates);
}

ListedPair Listed(const PairListStorage& storage, const ComparedPair& pair) {
  ListedPair listed;
  listed.a = pair.a;
  listed.b = pair.b;
  listed.comparison = pair.comparison;
  listed.weights = Weigh(pair.comparison, pair.a, pair.b, storage.sources);
  listed.probability = TwinProbability(listed.weights.total, storage.model);
  listed.group = storage.groups.GroupOf(pair.a, pair.b);
  if (IsCrowdPair(storage.candidates, pair)) listed.crowd = storage.candidates.CrowdOf(pair.b);
  if (pair.judged == Judged::kSame) {
    listed.status = PairStatus::kConfirmed;
  } else if (listed.weights.total >= storage.threshold()) {
    listed.status = PairStatus::kAbove;
  } else {
    listed.status = listed.crowd != nullptr || storage.groups.InWholeGroup(pair.a, pair.b)
                        ? PairStatus::kImplied
                        : PairStatus::kBelow;
  }
  return listed;
}

bool AwaitsVerdict(const PairListStorage& storage, const ComparedPair& pair) {
  return pair.judged == Judged::kNot && !IsCrowdPair(storage.candidates, pair);
}

std::size_t CountAwaiting(const PairListStorage& storage) {
  return static_cast<std::size_t>(
      std::count_if(storage.kept.begin(), storage.kept.end(),
                    [&storage](const ComparedPair& pair) { return AwaitsVerdict(storage, pair); }));
}

std::vector<ListedPair> FocusPairs(const PairListStorage& storage) {
  std::vector<ComparedPair> pairs = storage.focus_pairs;
  for (ComparedPair& pair : pairs) {
    pair.total = Weigh(pair.comparison, pair.a, pair.b, storage.sources).total;
    pair.judged = JudgedOf(storage, pair.a, pair.b);
  }
  std::erase_if(pairs, [](const ComparedPair& pair) { return pair.judged == Judged::kDifferent; });
  std::sort(pairs.begin(), pairs.end(), Stronger);
  std::vector<ListedPair> listed;
  listed.reserve(pairs.size());
  for (const ComparedPair& pair : pairs)
    listed.push_back(Listed(storage, pair));
  return listed;
}

ListCounts CountListed(const PairListStorage& storage) {
  ListCounts counts;
  counts.groups = storage.groups.count;
  for (std::size_t n = 0; n < storage.kept.size(); ++n) {
    const ComparedPair& pair = storage.kept[n];
    std::uint64_t rows = 1;
    if (IsCrowdPair(storage.candidates, pair)) {
      const Crowd& crowd = *storage.candidates.CrowdOf(pair.b);
      rows = crowd.members.size() - 1;
      counts.crowd_pairs_unlisted += crowd.Pairs() - rows;
    }
    if (pair.judged == Judged::kSame) {
      counts.confirmed += rows;
    } else if (pair.total >= storage.threshold()) {
      counts.above += rows;
    } else if (n < storage.groups.grouped || storage.groups.InWholeGroup(pair.a, pair.b)) {
      counts.implied += rows;
    } else if (pair.total >= storage.floor()) {
      counts.below += rows;
    }
  }
  return counts;
}

namespace {

// A pair of a group of three or four, or none for a pair judged different.
const ComparedPair* KeptPair(const PairListStorage& storage, std::uint16_t a, std::uint16_t b) {
  const std::vector<ComparedPair>& pairs = storage.whole_group_pairs;
  const auto at = std::lower_bound(pairs.begin(), pairs.end(),
                                   ComparedPair{a, b, {}, Judged::kNot, 0}, ByUsers);
  return at != pairs.end() && at->a == a && at->b == b ? &*at : nullptr;
}

}  // namespace

namespace detail {

std::size_t WholeGroup(const PairListStorage& storage, std::size_t start, std::size_t end,
                       std::span<ListedPair, 6> out) {
  const std::vector<ComparedPair>& kept = storage.kept;
  if (!storage.groups.InWholeGroup(kept[start].a, kept[start].b)) return 0;
  std::array<std::uint16_t, kWholeGroupsUpTo> members{};
  std::size_t count = 0;
  for (std::size_t n = start; n < end; ++n) {
    for (const std::uint16_t user : {kept[n].a, kept[n].b}) {
      const auto known = members.begin() + static_cast<std::ptrdiff_t>(count);
      if (std::find(members.begin(), known, user) == known && count < members.size())
        members[count++] = user;
    }
  }
  // Insertion sort: at most four members.
  for (std::size_t n = 1; n < count; ++n) {
    for (std::size_t k = n; k > 0 && members[k - 1] > members[k]; --k)
      std::swap(members[k - 1], members[k]);
  }
  std::size_t pairs = 0;
  for (std::size_t x = 0; x < count; ++x) {
    for (std::size_t y = x + 1; y < count; ++y) {
      if (const ComparedPair* pair = KeptPair(storage, members[x], members[y]))
        out[pairs++] = Listed(storage, *pair);
    }
  }
  std::sort(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(pairs),
            [](const ListedPair& p, const ListedPair& q) {
              return Stronger({p.a, p.b, p.comparison, Judged::kNot, p.weights.total},
                              {q.a, q.b, q.comparison, Judged::kNot, q.weights.total});
            });
  return pairs;
}

}  // namespace detail

}  // namespace twinsift
