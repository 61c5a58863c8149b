// The sorts behind the report's order. Equal keys are never reordered on
// purpose, but the exact algorithms decide where equal keys end up, and the
// report's line order depends on that.
#pragma once

#include <cstdint>
#include <span>

#include "checks/key_index.h"
#include "report/report_format.h"

namespace twinsift {

// The next gap of the key index sort: 1 after gaps up to 4, else
// (5 * gap - 1) div 11.
std::int32_t NextGap(std::int32_t gap);

// Shell sort by ascending key with a strict comparison. Passes with gaps
// above 1 may leave equal keys in another relative order than they came in:
// keys 1, 2, 4, 3, 3 of records 1..5 come out as records 1, 2, 5, 4, 3.
void SortKeyIndex(std::span<KeyEntry> entries);

// The order an exchange sort of one group leaves: for each position i,
// every later member whose key is smaller than the key now at i is
// exchanged with it. By upper-cased password, and by surname. order[k] is
// the position of the member it puts at k, for every member. The members
// are never moved; for a group of more than a few the order is worked out
// in n log n steps, not by making the exchanges.
void OrderByPassword(std::span<const DupEntry> members, std::span<std::uint16_t> order);
void OrderBySurname(std::span<const DupEntry> members, std::span<std::uint16_t> order);

}  // namespace twinsift
