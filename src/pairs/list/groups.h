// Groups: the users joined by pairs at or above the threshold or judged the
// same by the operator, likely one person each, and each crowd's members. A group of three or four
// shows all its pairs, those below the threshold as implied; a larger group shows only its pairs at
// or above. A group stands at its best pair's place; within a group, the stronger pair first, then
// the lower record numbers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "pairs/compare/comparisons.h"
#include "pairs/list/candidates.h"
#include "pairs/model/weighed_pair.h"

namespace twinsift {

// The smallest and largest groups that show all their pairs.
inline constexpr std::size_t kWholeGroupsFrom = 3;
inline constexpr std::size_t kWholeGroupsUpTo = 4;

struct Groups {
  // Per user: the root of its group and its group's number (0 for none);
  // per group number from 1, at n - 1, its size.
  std::vector<std::uint16_t> parent;
  std::vector<std::uint32_t> group_of;
  std::vector<std::uint32_t> group_size;
  std::size_t count = 0;
  // The pairs kept[0..grouped) are in groups: at or above the threshold,
  // or crowds.
  std::size_t grouped = 0;

  bool InWholeGroup(std::uint16_t a, std::uint16_t b) const;
  // The first user of `user`'s group, once joined; the user itself when it
  // is in none.
  std::uint16_t Root(std::uint16_t user);
  // The group both users are in, or 0.
  std::uint32_t GroupOf(std::uint16_t a, std::uint16_t b) const {
    return group_of[a] != 0 && group_of[a] == group_of[b] ? group_of[a] : 0;
  }
};

// A crowd's pair: its first user and its second, kept whatever its weight.
bool IsCrowdPair(const CandidateIndex& index, const ComparedPair& pair);

// Joins the users of the pairs at or above the threshold, and each crowd's
// members.
void JoinGroups(std::span<const ComparedPair> kept, MilliBits threshold,
                const CandidateIndex& index, std::size_t users, Groups& groups);

// Counts the holders of every value as people: the users of one group
// count once. Each user's count is at least 1 where it holds the value.
void CountHoldersAsPeople(Groups& groups, CandidateIndex& index);

// The pairs of the groups of three or four that are not among `kept`.
std::vector<std::pair<std::uint16_t, std::uint16_t>> UnkeptSmallGroupPairs(
    std::span<const ComparedPair> kept, std::size_t users, Groups& groups);

// Puts the pairs in groups first, strongest first, then the rest; numbers
// the groups in the order of their best pairs and puts each group's pairs
// together.
void OrderList(std::vector<ComparedPair>& kept, MilliBits threshold, const CandidateIndex& index,
               std::size_t users, Groups& groups);

// The stronger pair first, then the lower record numbers.
bool Stronger(const ComparedPair& x, const ComparedPair& y);
// By the users' numbers, the first user's first.
bool ByUsers(const ComparedPair& x, const ComparedPair& y);

}  // namespace twinsift
