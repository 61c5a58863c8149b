// The pair list: every pair of users whose weights add up to the threshold
// or more, strongest first, in groups.
//
// Candidates: two users are compared when they share a value of a feature
// that opens comparisons (pairs/features.h) held by at most kMostSharing
// users, or agree on every compared field but one. A more common value
// opens none of its own, is named in the list with its holders' count, and
// its holders still meet through their other values. Each pair is
// compared once. A user is compared with at most kMostCompared of the
// later users it shares values with, through its rarest values first; the
// candidates past that are left out, and counted.
//
// Crowds: kLeastCrowd or more users identical in every compared field, too
// many to compare pair by pair within the limit, are one group whatever
// their weight. Its first user stands for all in the
// comparisons; it is listed as its first user paired with each of the
// others, and its other pairs are counted, not listed.
//
// Groups: the users joined by pairs at or above the threshold. A group of
// three or four shows all its pairs, those below the threshold as implied;
// a pair of theirs that no shared value made a candidate is compared then,
// and counted like the others. A larger group shows only its pairs at or
// above. A group stands at its best pair's place; within a group, the
// stronger pair first, then the lower record numbers. With the pairs below
// the threshold asked for, those down to the floor follow the groups,
// strongest first.
//
// Bounds: at most kMostUsers users; at most kept_room pairs are kept, and
// when more reach the floor the weakest are let go, and counted.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "app/checks.h"
#include "pairs/features.h"
#include "pairs/fields.h"
#include "pairs/levels.h"
#include "pairs/weights.h"

namespace twinsift {

// Record numbers are 16 bits: users 1 to 65535.
inline constexpr std::size_t kMostUsers = 65535;
inline constexpr std::uint16_t kMostSharing = 200;
inline constexpr std::uint32_t kMostCompared = 64;
// The fewest identical users that make a crowd: the first of them has more
// later twins than it may be compared with.
inline constexpr std::size_t kLeastCrowd = kMostCompared + 2;

// The threshold: a pair at it is kThresholdOdds times as likely a twin as
// not, when 1 user in kPriorOneIn registered twice. The weights say how many
// times likelier a pair's agreements are for a twin than for two users
// drawn at random, and twin pairs are about users / kPriorOneIn among
// users * (users - 1) / 2 pairs, so the threshold in bits grows with the
// file: log2(kThresholdOdds) + log2(kPriorOneIn / 2 * (users - 1)).
inline constexpr std::uint32_t kPriorOneIn = 20;
inline constexpr std::uint32_t kThresholdOdds = 9;  // a probability of 0.9
// The pairs that teach the file's own m reach the threshold by this much
// without the field they teach, and the teaching is done this many times.
inline constexpr MilliBits kSureMargin = 0;
inline constexpr int kLearningRounds = 3;
// The pairs below the threshold that can be asked for go this far down.
inline constexpr MilliBits kFloorBelowThreshold = 12000;

MilliBits ThresholdFor(std::uint32_t users);
// The twin's probability at the threshold, in hundredths: 90.
inline constexpr std::uint32_t kThresholdPercent = 100 * kThresholdOdds / (kThresholdOdds + 1);
inline constexpr std::size_t kMostKeptPairs = std::size_t{1} << 20;
// The smallest and largest groups that show all their pairs.
inline constexpr std::size_t kWholeGroupsFrom = 3;
inline constexpr std::size_t kWholeGroupsUpTo = 4;

// Users are numbered from 0 here: user n is record n + 1.
struct ScoredPair {
  std::uint16_t a;  // a < b
  std::uint16_t b;
  MilliBits total;
};

// A feature's values sorted, each with its user, and per user how many
// users hold its value (0 for none), where the user stands among them and
// how many holders follow it there (the ones with higher numbers).
struct ValueIndex {
  std::vector<std::uint64_t> sorted;  // value << 16 | user
  std::vector<std::uint16_t> holders;
  std::vector<std::uint16_t> position;
  std::vector<std::uint16_t> later_holders;
};

enum class PairStatus : std::uint8_t {
  kAbove,    // at or above the threshold
  kImplied,  // below it, in a group: of three or four, or of identical users
  kBelow,    // below it, asked for, down to the floor
};

struct ListedPair {
  std::uint16_t a = 0;
  std::uint16_t b = 0;
  Comparison comparison;
  FieldWeights weights;
  std::uint32_t group = 0;  // from 1; 0 for a pair below the threshold
  PairStatus status = PairStatus::kAbove;
  // The crowd whose first user `a` is, paired with each of its others
  // (`b` the first of them), or none.
  const struct Crowd* crowd = nullptr;
};

// kLeastCrowd or more users identical in every compared field: user
// `members[0]` and the others, in the order of their numbers.
struct Crowd {
  std::vector<std::uint16_t> members;
  // Its pairs: each member with each other one.
  std::uint64_t Pairs() const {
    const std::uint64_t n = members.size();
    return n * (n - 1) / 2;
  }
};

// A value held by more than kMostSharing users, which opens no comparisons
// of its own: its feature, a user who holds it, and how many do.
struct CommonValue {
  Feature feature;
  std::uint16_t holder;
  std::uint32_t holders;
};

// What the list leaves out for want of room or time.
struct LeftOut {
  std::uint64_t let_go = 0;             // pairs at or above the floor that did not fit
  std::uint64_t past_limit = 0;         // candidates past a user's kMostCompared
  std::uint32_t users_at_limit = 0;     // users who reached it
};

struct PairListStorage {
  // The input, user n at n.
  std::vector<PairFields> fields;
  std::vector<std::array<std::int32_t, kCheckCount>> check_keys;
  std::uint32_t user_count = 0;
  // At most this many pairs are kept at once.
  std::size_t kept_room = kMostKeptPairs;
  // The user whose compared pairs are asked for, if any.
  std::optional<std::uint16_t> focus;

  std::array<ValueIndex, kFeatureCount> values;
  // The sort's second half and its counts.
  std::vector<std::uint64_t> sort_scratch;
  std::array<std::uint32_t, 256> digit_counts{};
  ChanceLevels chance;
  TwinShares twin;
  LevelWeights levels;
  // Worked out as the weights need them, also while the list is written.
  mutable HolderLog2 log2;
  // Per user: 1 + the user whose candidates were last gathered with it.
  std::vector<std::uint16_t> met_by;
  // Per user: 1 + its crowd's index, for the crowd's members but the first.
  std::vector<std::uint32_t> in_crowd;
  std::vector<Crowd> crowds;
  std::vector<CommonValue> common_values;
  // Per user: the root of its group and its group's number (0 for none);
  // per group number from 1, at n - 1, its size.
  std::vector<std::uint16_t> parent;
  std::vector<std::uint32_t> group_of;
  std::vector<std::uint32_t> group_size;

  // The pairs at or above the floor, in the list's order once found.
  std::vector<ScoredPair> kept;
  // Every pair compared that holds the focus user.
  std::vector<ScoredPair> focus_pairs;
  LeftOut left_out;
  MilliBits threshold = 0;
  MilliBits floor = 0;
  std::size_t above = 0;  // kept[0..above) are in groups: at or above the threshold, or crowds
  std::size_t groups = 0;
};

// Adds a user, the next record.
void AddUser(PairListStorage& storage, const UserRec& user);

// Compares the candidates of storage's users and puts the list in order.
void FindPairs(PairListStorage& storage);

// The comparison and the weights of users `a` and `b` (indexes).
ListedPair Weighed(const PairListStorage& storage, std::uint16_t a, std::uint16_t b);

// Every listed pair in the list's order, to `visit(const ListedPair&)`;
// the pairs below the threshold only when `below` is asked for. A crowd
// comes as one pair that holds it.
template <typename Visit>
void ForEachListedPair(const PairListStorage& storage, bool below, Visit visit);

// Every pair compared that holds the focus user, strongest first.
std::vector<ListedPair> FocusPairs(const PairListStorage& storage);

// What the list shows, by status, and what it leaves out of view.
struct ListCounts {
  std::uint64_t above = 0;    // rows at or above the threshold
  std::uint64_t implied = 0;  // rows below it, shown in their groups
  std::uint64_t below = 0;    // rows below it, down to the floor, outside groups
  std::uint64_t groups = 0;
  // The pairs of crowds that are not rows of their own.
  std::uint64_t crowd_pairs_unlisted = 0;
};
ListCounts CountListed(const PairListStorage& storage);

// What the weights are worked out from: how many users hold each value,
// the chance levels.
WeightSources SourcesOf(const PairListStorage& storage);

// Details of ForEachListedPair.
namespace detail {
// The pairs of the group that begins at kept[start] and ends before
// kept[end], all of them for a group of three or four: into `out`, which
// has room for six, in the group's order. Returns how many.
std::size_t WholeGroup(const PairListStorage& storage, std::size_t start, std::size_t end,
                       std::span<ListedPair, 6> out);
bool InWholeGroup(const PairListStorage& storage, const ScoredPair& pair);
}  // namespace detail

template <typename Visit>
void ForEachListedPair(const PairListStorage& storage, bool below, Visit visit) {
  std::size_t start = 0;
  while (start < storage.above) {
    const std::uint32_t group = storage.group_of[storage.kept[start].a];
    std::size_t end = start + 1;
    while (end < storage.above && storage.group_of[storage.kept[end].a] == group)
      ++end;
    std::array<ListedPair, 6> whole;
    const std::size_t whole_count = detail::WholeGroup(storage, start, end, whole);
    if (whole_count > 0) {
      for (std::size_t n = 0; n < whole_count; ++n)
        visit(whole[n]);
    } else {
      for (std::size_t n = start; n < end; ++n)
        visit(Weighed(storage, storage.kept[n].a, storage.kept[n].b));
    }
    start = end;
  }
  if (!below) return;
  for (std::size_t n = storage.above; n < storage.kept.size(); ++n) {
    if (detail::InWholeGroup(storage, storage.kept[n])) continue;
    visit(Weighed(storage, storage.kept[n].a, storage.kept[n].b));
  }
}

}  // namespace twinsift
