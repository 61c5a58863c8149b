#include "pairs/list/candidates.h"

#include <algorithm>
#include <utility>

#include "util/radix_sort.h"
#include "util/release.h"

namespace twinsift {
namespace {

constexpr std::uint64_t kUserMask = 0xFFFF;

// Sorts entries added in the order of their users by value (bits 16 to
// 48), keeping that order among equal values.
void SortByValue(std::span<std::uint64_t> entries, CandidateIndex& index) {
  RadixSortBytes(entries, std::span<std::uint64_t>(index.sort_scratch), 16, 48,
                 [](std::uint64_t entry) { return entry; });
}

// Sorts one feature's values and notes, for every user, how many users
// hold its value, where it stands among them and how many follow it.
void IndexValues(Feature feature, const PairUsers& users, CandidateIndex& candidates) {
  ValueIndex& index = candidates.values[static_cast<std::size_t>(feature)];
  const std::size_t count_of_users = users.count();
  index.holders.assign(count_of_users, 0);
  index.position.resize(count_of_users);
  index.later_holders.resize(count_of_users);
  std::vector<std::uint64_t>& entries = candidates.sort_entries;
  entries.resize(count_of_users);
  std::size_t count = 0;
  for (std::size_t user = 0; user < count_of_users; ++user) {
    const FeatureSource source{users.fields[user], users.check_keys[user]};
    if (const std::optional<std::uint32_t> value = FeatureValue(feature, source))
      entries[count++] = std::uint64_t{*value} << 16 | user;
  }
  const std::span<std::uint64_t> sorted(entries.data(), count);
  if (count > 0) SortByValue(sorted, candidates);
  index.users.resize(count);
  for (std::size_t start = 0, end = 0; start < count; start = end) {
    const std::uint64_t value = sorted[start] >> 16;
    while (end < count && sorted[end] >> 16 == value)
      ++end;
    for (std::size_t n = start; n < end; ++n) {
      const auto user = static_cast<std::uint16_t>(sorted[n] & kUserMask);
      index.users[n] = user;
      index.holders[user] = static_cast<std::uint16_t>(end - start);
      index.position[user] = static_cast<std::uint16_t>(n);
      index.later_holders[user] = static_cast<std::uint16_t>(end - n - 1);
    }
  }
}

// The runs of kLeastCrowd or more holders of one whole-user value: the
// users in each who are truly identical to its first (a hash shared by
// chance is not), when there are kLeastCrowd or more of them.
void FindCrowds(const PairUsers& users, CandidateIndex& candidates) {
  const ValueIndex& index = candidates.values[static_cast<std::size_t>(Feature::kWholeUser)];
  candidates.crowds.clear();
  candidates.in_crowd.assign(users.count(), 0);
  for (std::size_t start = 0; start < index.users.size();) {
    const std::uint16_t first = detail::UserAt(index, start);
    const std::size_t end = start + index.holders[first];
    if (index.holders[first] >= kLeastCrowd) {
      Crowd crowd;
      for (std::size_t n = start; n < end; ++n) {
        const std::uint16_t user = detail::UserAt(index, n);
        if (AgreeOnAllBut(users.fields[first], users.fields[user], std::nullopt))
          crowd.members.push_back(user);
      }
      if (crowd.members.size() >= kLeastCrowd) {
        for (std::size_t n = 1; n < crowd.members.size(); ++n)
          candidates.in_crowd[crowd.members[n]] =
              static_cast<std::uint32_t>(candidates.crowds.size() + 1);
        candidates.crowds.push_back(std::move(crowd));
      }
    }
    start = end;
  }
}

// The values too common to open comparisons of their own, one entry each.
void NoteCommonValues(CandidateIndex& candidates) {
  candidates.common_values.clear();
  for (std::size_t f = 0; f < kFeatureCount; ++f) {
    const auto feature = static_cast<Feature>(f);
    if (!OpensComparisons(feature) || LeftOutBy(feature)) continue;
    const ValueIndex& index = candidates.values[f];
    for (std::size_t start = 0; start < index.users.size();) {
      const std::uint16_t first = detail::UserAt(index, start);
      if (index.holders[first] > kMostSharing)
        candidates.common_values.push_back({feature, first, index.holders[first]});
      start += index.holders[first];
    }
  }
}

}  // namespace

void IndexUsers(const PairUsers& users, CandidateIndex& index) {
  index.left_out = {};
  index.sort_scratch.resize(users.count());
  for (std::size_t f = 0; f < kFeatureCount; ++f)
    IndexValues(static_cast<Feature>(f), users, index);
  Release(index.sort_scratch);
  Release(index.sort_entries);
  FindCrowds(users, index);
  NoteCommonValues(index);
}

HolderCounts HoldersOf(const CandidateIndex& index) {
  HolderCounts holders;
  for (std::size_t f = 0; f < kFeatureCount; ++f)
    holders.of[f] = index.values[f].holders;
  return holders;
}

void ReleaseRuns(CandidateIndex& index) {
  for (ValueIndex& values : index.values) {
    Release(values.users);
    Release(values.position);
    Release(values.later_holders);
  }
}

namespace detail {

std::uint16_t UserAt(const ValueIndex& index, std::size_t n) {
  return index.users[n];
}

WaysIn WaysInOf(std::uint16_t user, const CandidateIndex& index) {
  WaysIn ways;
  for (std::size_t f = 0; f < kFeatureCount; ++f) {
    const auto feature = static_cast<Feature>(f);
    if (!OpensComparisons(feature)) continue;
    const ValueIndex& values = index.values[f];
    const std::uint16_t holders = values.holders[user];
    if (holders < 2 || values.later_holders[user] == 0) continue;
    if (holders > MostSharing(feature) && !LeftOutBy(feature)) continue;
    // Insertion by holders: a dozen features at most.
    std::size_t at = ways.count++;
    for (; at > 0 && index.values[ways.features[at - 1]].holders[user] > holders; --at)
      ways.features[at] = ways.features[at - 1];
    ways.features[at] = static_cast<std::uint8_t>(f);
  }
  return ways;
}

// The candidates past the limit, at most: one met through two values
// counts twice.
void CountPastLimit(std::uint16_t user, const WaysIn& ways, std::size_t w, std::size_t n,
                    CandidateIndex& index) {
  const ValueIndex& values = index.values[ways.features[w]];
  std::uint64_t past_limit = values.position[user] + 1u + values.later_holders[user] - n;
  for (std::size_t rest = w + 1; rest < ways.count; ++rest)
    past_limit += index.values[ways.features[rest]].later_holders[user];
  index.left_out.past_limit += past_limit;
  ++index.left_out.users_at_limit;
}

}  // namespace detail

}  // namespace twinsift
