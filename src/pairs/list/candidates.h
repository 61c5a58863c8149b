// Blocking: which pairs of users are compared at all.
//
// Two users are compared when they share a value of a feature that opens
// comparisons (pairs/features.h) held by at most kMostSharing users (a
// Soundex key of the report's by at most kMostSharingSound), or
// agree on every compared field but one. A more common value opens none of
// its own, is named in the list with its holders' count, and its holders
// still meet through their other values. Each pair is compared once. A
// user is compared with at most kMostCompared of the later users it shares
// values with, through its rarest values first; the candidates past that
// are left out, and counted.
//
// Crowds: kLeastCrowd or more users identical in every compared field, too
// many to compare pair by pair within the limit, are one group whatever
// their weight. Its first user stands for all in the comparisons.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "pairs/compare/features.h"
#include "pairs/compare/fields.h"
#include "util/release.h"

namespace twinsift {

inline constexpr std::uint16_t kMostSharing = 200;
// The report's Soundex keys (of the password, the name and the surname) are
// coarse: one held by more users than this opens no comparisons, though it
// is named among the common values only past kMostSharing.
inline constexpr std::uint16_t kMostSharingSound = 32;
inline constexpr std::uint32_t kMostCompared = 64;
// The fewest identical users that make a crowd: the first of them has more
// later twins than it may be compared with.
inline constexpr std::size_t kLeastCrowd = kMostCompared + 2;

// The users as the features see them, user n (record n + 1) at n.
struct PairUsers {
  std::vector<PairFields> fields;
  std::vector<std::array<std::int32_t, kCheckCount>> check_keys;
  std::size_t count() const { return fields.size(); }
};

// A feature's holders, those of one value together and the values in
// order, and per user how many users hold its value (0 for none), where
// the user stands among them and how many holders follow it there (the
// ones with higher numbers). The values themselves are not kept: a run of
// holders is all that is asked of them.
struct ValueIndex {
  std::vector<std::uint16_t> users;
  std::vector<std::uint16_t> holders;
  std::vector<std::uint16_t> position;
  std::vector<std::uint16_t> later_holders;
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
  std::uint64_t let_go = 0;          // pairs at or above the floor that did not fit
  std::uint64_t past_limit = 0;      // candidates past a user's kMostCompared
  std::uint32_t users_at_limit = 0;  // users who reached it
};

// The most holders a value of `feature` may have and open comparisons.
constexpr std::uint16_t MostSharing(Feature feature) {
  const auto n = static_cast<std::size_t>(feature);
  if (n < kFieldFeatureCount) return kMostSharing;
  const std::size_t check = n - kFieldFeatureCount;
  return check == ckPassword || check == ckName || check == ckSurname ? kMostSharingSound
                                                                      : kMostSharing;
}

struct CandidateIndex {
  std::array<ValueIndex, kFeatureCount> values;
  // Per user: 1 + its crowd's index, for the crowd's members but the first.
  std::vector<std::uint32_t> in_crowd;
  std::vector<Crowd> crowds;
  std::vector<CommonValue> common_values;
  LeftOut left_out;
  // Per user: 1 + the user whose candidates were last gathered with it.
  std::vector<std::uint16_t> met_by;
  // A feature's values with their users (value << 16 | user) as they are
  // sorted, and the sort's second half: one feature at a time.
  std::vector<std::uint64_t> sort_entries;
  std::vector<std::uint64_t> sort_scratch;

  // The crowd that `user` belongs to but does not stand for, if any.
  const Crowd* CrowdOf(std::uint16_t user) const {
    return in_crowd[user] == 0 ? nullptr : &crowds[in_crowd[user] - 1];
  }
};

// Indexes every feature's values, finds the crowds and the common values.
void IndexUsers(const PairUsers& users, CandidateIndex& index);

// How many users hold each feature's value, per user.
HolderCounts HoldersOf(const CandidateIndex& index);

// Once every candidate has been met, lets go of what only meeting them
// needs: the runs of holders, and where each user stands in them. The
// holder counts, which weigh the pairs, stay.
void ReleaseRuns(CandidateIndex& index);

// Every candidate pair (a, b), a < b, to `visit(a, b)`, each once.
template <typename Visit>
void ForEachCandidate(const PairUsers& users, CandidateIndex& index, Visit visit);

namespace detail {
// A user's ways in: its values that open comparisons, rarest first.
struct WaysIn {
  std::array<std::uint8_t, kFeatureCount> features{};
  std::size_t count = 0;
};
WaysIn WaysInOf(std::uint16_t user, const CandidateIndex& index);
std::uint16_t UserAt(const ValueIndex& index, std::size_t n);
// Counts what the limit leaves out of `user`'s candidates from the n-th
// holder of its w-th way in.
void CountPastLimit(std::uint16_t user, const WaysIn& ways, std::size_t w, std::size_t n,
                    CandidateIndex& index);
}  // namespace detail

template <typename Visit>
void ForEachCandidate(const PairUsers& users, CandidateIndex& index, Visit visit) {
  index.met_by.assign(users.count(), 0);
  for (std::size_t u = 0; u < users.count(); ++u) {
    const auto user = static_cast<std::uint16_t>(u);
    if (index.in_crowd[user] != 0) continue;
    const auto mark = static_cast<std::uint16_t>(user + 1);
    const detail::WaysIn ways = detail::WaysInOf(user, index);
    std::uint32_t compared = 0;
    for (std::size_t w = 0; w < ways.count && compared <= kMostCompared; ++w) {
      const ValueIndex& values = index.values[ways.features[w]];
      const std::optional<FieldGroup> left_out = LeftOutBy(static_cast<Feature>(ways.features[w]));
      // The holders of one value stand in the order of their numbers.
      const std::size_t from = values.position[user] + 1u;
      const std::size_t end = from + values.later_holders[user];
      for (std::size_t n = from; n < end; ++n) {
        const std::uint16_t other = detail::UserAt(values, n);
        if (index.met_by[other] == mark || index.in_crowd[other] != 0) continue;
        if (left_out && !AgreeOnAllBut(users.fields[user], users.fields[other], left_out)) continue;
        if (compared == kMostCompared) {
          detail::CountPastLimit(user, ways, w, n, index);
          ++compared;
          break;
        }
        index.met_by[other] = mark;
        ++compared;
        visit(user, other);
      }
    }
  }
  Release(index.met_by);
}

}  // namespace twinsift
