/*
 * Joins users into groups through their strong pairs and puts the kept pairs in list order.
 * JoinGroups comes first and builds a forest of parents, with group_size held by root;
 * UnkeptSmallGroupPairs relies on those sizes. OrderList then numbers the groups from 1 and
 * rewrites group_size by number, which InWholeGroup needs. CountHoldersAsPeople needs the joined
 * roots and the index's runs of holders, so it must come before ReleaseRuns.
 */
#include "pairs/list/groups.h"

#include <algorithm>
#include <array>

namespace twinsift {
namespace {

// The lower root always wins, so a group's root is its lowest user: joining 5 with 2 and then 5
// with 1 leaves 1 as the root of all three.
void Join(Groups& groups, std::uint16_t a, std::uint16_t b) {
  const std::uint16_t x = groups.Root(a);
  const std::uint16_t y = groups.Root(b);
  if (x != y) groups.parent[std::max(x, y)] = std::min(x, y);
}

// The members of each group of three or four, by its root, at most four.
struct SmallGroup {
  // Filled in the order of user numbers, so the members ascend.
  std::array<std::uint16_t, kWholeGroupsUpTo> members{};
  std::size_t count = 0;
};

}  // namespace

// Shortens the path as it climbs by pointing each user it stops at to its grandparent. This
// changes parent but no user's root.
std::uint16_t Groups::Root(std::uint16_t user) {
  while (parent[user] != user) {
    parent[user] = parent[parent[user]];
    user = parent[user];
  }
  return user;
}

// Replaces each value's holder count by the number of different groups among its holders, a user
// in no group counting as one. Five holders of whom three are joined become three people. The old
// counts serve as the lengths of the runs, so this cannot be repeated on the same index.
void CountHoldersAsPeople(Groups& groups, CandidateIndex& index) {
  // Per root: the last run that counted it, numbered from 1.
  std::vector<std::uint32_t> counted_in(groups.parent.size(), 0);
  // Run numbers go on across features, so counted_in never needs clearing.
  std::uint32_t run = 0;
  for (ValueIndex& values : index.values) {
    for (std::size_t start = 0; start < values.users.size();) {
      const std::uint16_t first = detail::UserAt(values, start);
      const std::size_t end = start + values.holders[first];
      ++run;
      std::uint16_t people = 0;
      for (std::size_t n = start; n < end; ++n) {
        std::uint32_t& last = counted_in[groups.Root(detail::UserAt(values, n))];
        if (last != run) ++people;
        last = run;
      }
      // The end of the run was worked out before this overwrites the count it came from.
      for (std::size_t n = start; n < end; ++n)
        values.holders[detail::UserAt(values, n)] = people;
      start = end;
    }
  }
}

bool ByUsers(const ComparedPair& x, const ComparedPair& y) {
  return x.a != y.a ? x.a < y.a : x.b < y.b;
}

// Group numbers start at 1 and 0 means no group, hence the shift by one.
bool Groups::InWholeGroup(std::uint16_t a, std::uint16_t b) const {
  const std::uint32_t group = GroupOf(a, b);
  if (group == 0) return false;
  const std::size_t size = group_size[group - 1];
  return size >= kWholeGroupsFrom && size <= kWholeGroupsUpTo;
}

// Ties in weight are broken by user numbers, so the order does not depend on how the pairs
// arrived.
bool Stronger(const ComparedPair& x, const ComparedPair& y) {
  if (x.total != y.total) return x.total > y.total;
  if (x.a != y.a) return x.a < y.a;
  return x.b < y.b;
}

// One pair stands for a whole crowd, the one whose b is the second member. CrowdOf gives null for
// the first member, who stands for the crowd in ordinary comparisons.
bool IsCrowdPair(const CandidateIndex& index, const ComparedPair& pair) {
  const Crowd* crowd = index.CrowdOf(pair.b);
  return crowd != nullptr && crowd->members[1] == pair.b;
}

// group_size holds each root's size, until the groups are numbered.
void JoinGroups(std::span<const ComparedPair> kept, MilliBits threshold,
                const CandidateIndex& index, std::size_t users, Groups& groups) {
  groups.parent.resize(users);
  for (std::size_t user = 0; user < users; ++user)
    groups.parent[user] = static_cast<std::uint16_t>(user);
  for (const ComparedPair& pair : kept) {
    // A pair judged the same joins its users even below the threshold.
    if (pair.total >= threshold || pair.judged == Judged::kSame) Join(groups, pair.a, pair.b);
  }
  // Crowd members are mostly never compared with each other, so they are joined here whatever
  // their weight.
  for (const Crowd& crowd : index.crowds) {
    for (const std::uint16_t member : crowd.members)
      Join(groups, crowd.members[0], member);
  }
  groups.group_size.assign(users, 0);
  for (std::size_t user = 0; user < users; ++user)
    ++groups.group_size[groups.Root(static_cast<std::uint16_t>(user))];
}

// Finds the pairs inside small groups that are not among the kept ones, such as two users joined
// only through a third. Needs group_size still held by root.
std::vector<std::pair<std::uint16_t, std::uint16_t>> UnkeptSmallGroupPairs(
    std::span<const ComparedPair> kept, std::size_t users, Groups& groups) {
  std::vector<std::pair<std::uint16_t, std::uint16_t>> unkept;
  // Per root: 1 + the index of its group in small, or 0 for a group of another size.
  std::vector<std::uint32_t> slot(users, 0);
  std::vector<SmallGroup> small;
  for (std::size_t user = 0; user < users; ++user) {
    const std::uint16_t root = groups.Root(static_cast<std::uint16_t>(user));
    const std::uint32_t size = groups.group_size[root];
    if (size < kWholeGroupsFrom || size > kWholeGroupsUpTo) continue;
    if (slot[root] == 0) {
      small.emplace_back();
      slot[root] = static_cast<std::uint32_t>(small.size());
    }
    SmallGroup& group = small[slot[root] - 1];
    // Cannot run past the array, as only roots with at most kWholeGroupsUpTo members get here.
    group.members[group.count++] = static_cast<std::uint16_t>(user);
  }
  if (small.empty()) return unkept;
  std::vector<ComparedPair> known;
  for (const ComparedPair& pair : kept) {
    if (slot[groups.Root(pair.a)] != 0) known.push_back(pair);
  }
  std::sort(known.begin(), known.end(), ByUsers);
  for (const SmallGroup& group : small) {
    for (std::size_t x = 0; x < group.count; ++x) {
      for (std::size_t y = x + 1; y < group.count; ++y) {
        // Members ascend, so a probe has a < b as candidate pairs do: 3, 7 and 9 give (3, 7), (3,
        // 9) and (7, 9).
        const ComparedPair probe{group.members[x], group.members[y], {}, Judged::kNot, 0};
        if (!std::binary_search(known.begin(), known.end(), probe, ByUsers))
          unkept.emplace_back(probe.a, probe.b);
      }
    }
  }
  return unkept;
}

namespace {

// By group, and within a group strongest first, in place: each pair moved
// to its group's room, as a counting sort places it but without a copy of
// the pairs, then each group's pairs sorted, a few at a time.
void SortByGroup(std::span<ComparedPair> pairs, const Groups& groups) {
  const auto group_of = [&groups](const ComparedPair& pair) { return groups.group_of[pair.a]; };
  // next[g]: where the next pair of group g goes; end[g]: where its room
  // ends. A group's number is at most the count of groups.
  std::vector<std::uint32_t> next(groups.count + 2, 0);
  // Counts are put one place further on, so that the running sums give each group's start. Two
  // pairs in group 1 and three in group 2 give starts of 0 and 2 and ends of 2 and 5.
  for (const ComparedPair& pair : pairs)
    ++next[group_of(pair) + 1];
  for (std::size_t g = 1; g < next.size(); ++g)
    next[g] += next[g - 1];
  const std::vector<std::uint32_t> end(next.begin() + 1, next.end());
  for (std::size_t g = 0; g < end.size(); ++g) {
    while (next[g] < end[g]) {
      const std::uint32_t home = group_of(pairs[next[g]]);
      if (home == g) {
        ++next[g];
      } else {
        // Puts the pair in its final room and brings another here to be looked at next, so every
        // swap settles one pair.
        std::swap(pairs[next[g]], pairs[next[home]++]);
      }
    }
  }
  std::uint32_t start = 0;
  for (const std::uint32_t room_end : end) {
    std::sort(pairs.begin() + start, pairs.begin() + room_end, Stronger);
    start = room_end;
  }
}

}  // namespace

void OrderList(std::vector<ComparedPair>& kept, MilliBits threshold, const CandidateIndex& index,
               std::size_t users, Groups& groups) {
  const auto grouped = std::partition(kept.begin(), kept.end(), [&](const ComparedPair& p) {
    // These pairs have their users joined by JoinGroups, so the threshold must be the one used
    // there.
    return p.total >= threshold || IsCrowdPair(index, p) || p.judged == Judged::kSame;
  });
  groups.grouped = static_cast<std::size_t>(grouped - kept.begin());
  std::sort(grouped, kept.end(), Stronger);
  // Groups are numbered in the order of their best pairs: each root's best
  // pair found in one pass, then the roots put in order.
  std::vector<std::uint32_t> best_of_root(users, UINT32_MAX);
  std::vector<std::uint16_t> roots;
  for (std::size_t n = 0; n < groups.grouped; ++n) {
    const std::uint16_t root = groups.Root(kept[n].a);
    std::uint32_t& best = best_of_root[root];
    if (best == UINT32_MAX) roots.push_back(root);
    if (best == UINT32_MAX || Stronger(kept[n], kept[best])) best = static_cast<std::uint32_t>(n);
  }
  // best_of_root holds positions in kept, so the grouped pairs must not move until the roots are
  // in order.
  std::sort(roots.begin(), roots.end(), [&](std::uint16_t x, std::uint16_t y) {
    return Stronger(kept[best_of_root[x]], kept[best_of_root[y]]);
  });
  groups.group_of.assign(users, 0);
  std::vector<std::uint32_t> number_of_root(users, 0);
  groups.count = roots.size();
  for (std::size_t n = 0; n < roots.size(); ++n)
    number_of_root[roots[n]] = static_cast<std::uint32_t>(n + 1);
  // The sizes by root are moved aside because group_size is refilled by group number.
  std::vector<std::uint32_t> size_of_root = std::move(groups.group_size);
  groups.group_size.assign(groups.count, 0);
  for (std::size_t user = 0; user < users; ++user) {
    const std::uint16_t root = groups.Root(static_cast<std::uint16_t>(user));
    groups.group_of[user] = number_of_root[root];
    // Users whose root has no grouped pair keep group 0 and add no size.
    if (number_of_root[root] != 0) groups.group_size[number_of_root[root] - 1] = size_of_root[root];
  }
  // Comes last because it reads the group numbers and count set above.
  SortByGroup(std::span(kept.begin(), grouped), groups);
}

}  // namespace twinsift
