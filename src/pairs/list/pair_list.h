// The pair list: every pair of users whose chance of being one person
// registered twice is 0.90 or more, strongest first, in groups.
//
// The users are indexed (pairs/candidates.h, the blocking), every candidate
// pair is compared once and weighed with the prior model, and kept when it
// reaches kKeepMargin below the floor, or is a household's pair at one
// phone (the first kMostHouseholdPairs of those below, for its stratum to
// learn from); the file's own model is estimated from
// the pairs kept (pairs/estimate.h) and they are weighed again with it;
// the pairs at or above the threshold join groups (pairs/groups.h), the
// holders of each value are counted again as people, and the model is
// estimated once more. A group's pair that no shared value made a
// candidate is compared then, and counted like the others. With the pairs
// below the threshold asked for, those down to the floor follow the groups,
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

#include "checks/checks.h"
#include "pairs/compare/comparisons.h"
#include "pairs/list/candidates.h"
#include "pairs/list/groups.h"
#include "pairs/model/estimate.h"
#include "pairs/model/weights.h"

namespace twinsift {

// Record numbers are 16 bits: users 1 to 65535.
inline constexpr std::size_t kMostUsers = 65535;
inline constexpr std::size_t kMostKeptPairs = std::size_t{1} << 20;
// How far below the prior model's floor a pair is kept: the file's own
// model may weigh it up to the floor.
inline constexpr MilliBits kKeepMargin = 8000;
// The most pairs at one phone of a household kept below that: a file whose
// users share phones by the hundred (no household) holds millions.
inline constexpr std::size_t kMostHouseholdPairs = std::size_t{1} << 16;

enum class PairStatus : std::uint8_t {
  kAbove,      // at or above the threshold
  kImplied,    // below it, in a group: of three or four, or of identical users
  kBelow,      // below it, asked for, down to the floor
  kConfirmed,  // judged the same by the operator, whatever its weight
};

// An operator's verdict that still matches its records: users `a` < `b`.
struct JudgedPair {
  std::uint16_t a = 0;
  std::uint16_t b = 0;
  Judged judged = Judged::kNot;
};

struct ListedPair {
  std::uint16_t a = 0;
  std::uint16_t b = 0;
  Comparison comparison;
  FieldWeights weights;
  std::uint32_t probability = 0;  // ten-thousandths, rounded down
  std::uint32_t group = 0;        // from 1; 0 for a pair below the threshold
  PairStatus status = PairStatus::kAbove;
  // The crowd whose first user `a` is, paired with each of its others
  // (`b` the first of them), or none.
  const Crowd* crowd = nullptr;
};

struct PairListStorage {
  PairUsers users;
  // At most this many pairs are kept at once.
  std::size_t kept_room = kMostKeptPairs;
  // The user whose compared pairs are asked for, if any.
  std::optional<std::uint16_t> focus;

  CandidateIndex candidates;
  PairModel model;
  // The users, their holders and the model's levels, once indexed.
  WeightSources sources;
  Groups groups;
  // The pairs at or above the floor, in the list's order once found.
  std::vector<ComparedPair> kept;
  // Every pair compared that holds the focus user.
  std::vector<ComparedPair> focus_pairs;
  // The pairs of the groups of three or four, by their users.
  std::vector<ComparedPair> whole_group_pairs;
  // The operator's verdicts, by their users: a pair judged the same is
  // listed and grouped whatever its weight, one judged different is not
  // listed at all; both teach the estimate.
  std::vector<JudgedPair> judged;

  std::uint32_t user_count() const { return static_cast<std::uint32_t>(users.count()); }
  MilliBits threshold() const { return model.threshold; }
  MilliBits floor() const { return model.floor; }
};

// Adds a user, the next record.
void AddUser(PairListStorage& storage, const UserRec& user);

// The verdicts to apply, in the order they were given: a later one on the
// same pair takes the place of an earlier one, and kNot (undone) leaves
// the pair with none.
void SetVerdicts(PairListStorage& storage, std::vector<JudgedPair> verdicts);

// The verdict on users `a` < `b`, if any.
Judged JudgedOf(const PairListStorage& storage, std::uint16_t a, std::uint16_t b);

// Compares the candidates of storage's users and puts the list in order.
void FindPairs(PairListStorage& storage);

// Compares users `a` and `b` (indexes, a < b) and weighs them by the
// current model: the only place a pair is compared.
ComparedPair CompareAndWeigh(const PairListStorage& storage, std::uint16_t a, std::uint16_t b);

// A compared pair as the list shows it.
ListedPair Listed(const PairListStorage& storage, const ComparedPair& pair);

// Every listed pair in the list's order, to `visit(const ListedPair&)`;
// the pairs below the threshold only when `below` is asked for. A crowd
// comes as one pair that holds it.
template <typename Visit>
void ForEachListedPair(const PairListStorage& storage, bool below, Visit visit);

// A pair the operator has not judged, kept and no crowd's (a crowd is one
// entry): what a review asks about.
bool AwaitsVerdict(const PairListStorage& storage, const ComparedPair& pair);
std::size_t CountAwaiting(const PairListStorage& storage);

// Every pair compared that holds the focus user, strongest first.
std::vector<ListedPair> FocusPairs(const PairListStorage& storage);

// What the list shows, by status, and what it leaves out of view.
struct ListCounts {
  std::uint64_t above = 0;      // rows at or above the threshold
  std::uint64_t implied = 0;    // rows below it, shown in their groups
  std::uint64_t below = 0;      // rows below it, down to the floor, outside groups
  std::uint64_t confirmed = 0;  // rows judged the same
  std::uint64_t groups = 0;
  // The pairs of crowds that are not rows of their own.
  std::uint64_t crowd_pairs_unlisted = 0;
};
ListCounts CountListed(const PairListStorage& storage);

// Details of ForEachListedPair.
namespace detail {
// The pairs of the group that begins at kept[start] and ends before
// kept[end], all of them for a group of three or four: into `out`, which
// has room for six, in the group's order. Returns how many.
std::size_t WholeGroup(const PairListStorage& storage, std::size_t start, std::size_t end,
                       std::span<ListedPair, 6> out);
}  // namespace detail

template <typename Visit>
void ForEachListedPair(const PairListStorage& storage, bool below, Visit visit) {
  const std::vector<ComparedPair>& kept = storage.kept;
  const Groups& groups = storage.groups;
  std::size_t start = 0;
  while (start < groups.grouped) {
    const std::uint32_t group = groups.group_of[kept[start].a];
    std::size_t end = start + 1;
    while (end < groups.grouped && groups.group_of[kept[end].a] == group)
      ++end;
    std::array<ListedPair, 6> whole{};
    const std::size_t whole_count = detail::WholeGroup(storage, start, end, whole);
    if (whole_count > 0) {
      for (std::size_t n = 0; n < whole_count; ++n)
        visit(whole[n]);
    } else {
      for (std::size_t n = start; n < end; ++n)
        visit(Listed(storage, kept[n]));
    }
    start = end;
  }
  if (!below) return;
  for (std::size_t n = groups.grouped; n < kept.size(); ++n) {
    if (groups.InWholeGroup(kept[n].a, kept[n].b)) continue;
    visit(Listed(storage, kept[n]));
  }
}

}  // namespace twinsift
