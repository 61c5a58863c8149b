// A pair of users as the model weighs it and the list keeps it: compared
// once, its total weighed again as the model learns, and what the operator
// said of it, which the estimate takes as known.
#pragma once

#include <cstdint>

#include "pairs/compare/comparisons.h"

namespace twinsift {

// The operator's verdict on a pair: none, one person, or two people.
enum class Judged : std::uint8_t { kNot, kSame, kDifferent };

// Users are numbered from 0 here: user n is record n + 1. A pair as the list
// keeps it: compared once, its total weighed again as the model learns.
struct ComparedPair {
  std::uint16_t a;  // a < b
  std::uint16_t b;
  Comparison comparison;
  // The operator's verdict on the pair, if any; beside the comparison's
  // bytes, so that a pair takes 16 bytes, of which a list keeps a million.
  Judged judged = Judged::kNot;
  MilliBits total;
};
static_assert(sizeof(ComparedPair) == 16, "a kept pair is 16 bytes");

}  // namespace twinsift
