// Chances from odds given as 1000 * log2(odds), in integers, the same on
// every processor: a pair's weights plus the file's prior odds are the
// log-odds that it is a twin.
#pragma once

#include <array>
#include <cstdint>

#include "util/log2.h"

namespace twinsift {

namespace detail {

// 1000 * log2(k / (N - k)) for k = 1 .. N - 1: where the chance in Nths
// steps from k - 1 to k. Made on first use, by the pair list alone: too
// many steps for every compiler to work out while it compiles.
template <std::uint32_t N>
const std::array<std::int32_t, N - 1>& ChanceSteps() {
  static const std::array<std::int32_t, N - 1> steps = [] {
    std::array<std::int32_t, N - 1> made{};
    for (std::uint32_t k = 1; k < N; ++k)
      made[k - 1] = Log2RatioMilli(k, N - k);
    return made;
  }();
  return steps;
}

// The chance of odds 2^(log2_odds / 1000) to 1, in Nths, rounded down to
// a step: 0 to N - 1.
template <std::uint32_t N>
std::uint32_t ChanceInNths(std::int32_t log2_odds) {
  const std::array<std::int32_t, N - 1>& steps = ChanceSteps<N>();
  std::uint32_t low = 0;  // steps below `low` are at or under the odds
  std::uint32_t high = N - 1;
  while (low < high) {
    const std::uint32_t middle = (low + high) / 2;
    if (steps[middle] <= log2_odds) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return low;
}

}  // namespace detail

// The chance of odds 2^(log2_odds / 1000) to 1, in 4096ths, rounded down
// to a step: 0 to 4095.
inline std::uint32_t ChanceIn4096ths(std::int32_t log2_odds) {
  return detail::ChanceInNths<4096>(log2_odds);
}

// The same chance in ten-thousandths, rounded down: 0 to 9999, so that a
// chance short of certain never reads as 1.
inline std::uint32_t ChanceIn10000ths(std::int32_t log2_odds) {
  return detail::ChanceInNths<10000>(log2_odds);
}

}  // namespace twinsift
