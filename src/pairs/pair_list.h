// The pair list: every pair of users whose weights add up to the threshold
// or more, strongest first, in groups.
//
// Candidates: two users are compared when they share a value of a feature
// that opens comparisons (pairs/features.h) held by at most kMostSharing
// users; a more common value opens none, but its holders still meet through
// their other values. Each pair is compared once.
//
// Groups: the users joined by pairs at or above the threshold. A group of
// three or four shows all its pairs, those below the threshold as implied;
// a larger group only its pairs at or above. A group stands at its best
// pair's place; within a group, the stronger pair first, then the lower
// record numbers. With the pairs below the threshold asked for, those down
// to the floor follow the groups, strongest first.
//
// Bounds: at most kMostUsers users; at most kMostKeptPairs pairs are kept,
// and when more reach the floor the weakest are let go, and counted.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "app/checks.h"
#include "pairs/features.h"
#include "pairs/fields.h"
#include "pairs/levels.h"
#include "pairs/weights.h"

namespace twinsift {

// Record numbers are 16 bits: users 1 to 65535.
inline constexpr std::size_t kMostUsers = 65535;
inline constexpr std::uint16_t kMostSharing = 200;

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
// No defaults: a static table of them is zero bytes, set up at no cost.
struct ScoredPair {
  std::uint16_t a;  // a < b
  std::uint16_t b;
  MilliBits total;
};

// A feature's values sorted, each with its user, and per user how many
// users hold its value (0 for none), where the user stands among them and
// how many holders follow it there (the ones with higher numbers).
struct ValueIndex {
  std::array<std::uint64_t, kMostUsers> sorted{};  // value << 16 | user
  std::array<std::uint16_t, kMostUsers> holders{};
  std::array<std::uint16_t, kMostUsers> position{};
  std::array<std::uint16_t, kMostUsers> later_holders{};
};

enum class PairStatus : std::uint8_t {
  kAbove,    // at or above the threshold
  kImplied,  // below it, in a group of three or four
  kBelow,    // below it, asked for, down to the floor
};

struct ListedPair {
  std::uint16_t a = 0;
  std::uint16_t b = 0;
  Comparison comparison;
  FieldWeights weights;
  std::uint32_t group = 0;  // from 1; 0 for a pair below the threshold
  PairStatus status = PairStatus::kAbove;
};

// All zero bytes until used; main keeps it in static storage.
struct PairListStorage {
  // The input, user n at n.
  std::array<PairFields, kMostUsers> fields{};
  std::array<std::array<std::int32_t, kCheckCount>, kMostUsers> check_keys{};
  std::uint32_t user_count = 0;

  std::array<ValueIndex, kFeatureCount> values{};
  // The sort's second half and its counts.
  std::array<std::uint64_t, kMostUsers> sort_scratch{};
  std::array<std::uint32_t, 256> digit_counts{};
  ChanceLevels chance;
  TwinShares twin;
  LevelWeights levels;
  // Worked out as the weights need them, also while the list is written.
  mutable HolderLog2 log2;
  // Per user: 1 + the user whose candidates were last gathered with it.
  std::array<std::uint16_t, kMostUsers> met_by{};
  // Per user: the root of its group, then its group's number and size.
  std::array<std::uint16_t, kMostUsers> parent{};
  std::array<std::uint32_t, kMostUsers> group_of{};
  std::array<std::uint16_t, kMostUsers> group_size{};

  // The pairs at or above the floor, in the list's order once found.
  std::array<ScoredPair, kMostKeptPairs> kept{};
  std::size_t kept_count = 0;
  // Pairs at or above the floor let go for want of room.
  std::uint64_t let_go = 0;
  MilliBits threshold = 0;
  MilliBits floor = 0;
  std::size_t above = 0;  // kept[0..above) are at or above the threshold
  // Of the rest, those not shown as implied by their group.
  std::size_t below = 0;
  std::size_t groups = 0;
};

// Compares the candidates of storage's users and puts the list in order.
void FindPairs(PairListStorage& storage);

// The comparison and the weights of users `a` and `b` (indexes).
ListedPair Weighed(const PairListStorage& storage, std::uint16_t a, std::uint16_t b);

// Every listed pair in the list's order, to `visit(const ListedPair&)`;
// the pairs below the threshold only when `below` is asked for.
template <typename Visit>
void ForEachListedPair(const PairListStorage& storage, bool below, Visit visit);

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
  for (std::size_t n = storage.above; n < storage.kept_count; ++n) {
    if (detail::InWholeGroup(storage, storage.kept[n])) continue;
    visit(Weighed(storage, storage.kept[n].a, storage.kept[n].b));
  }
}

}  // namespace twinsift
