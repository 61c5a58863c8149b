// Chances from odds given as 1000 * log2(odds), in integers, the same on
// every processor: a pair's weights plus the file's prior odds are the
// log-odds that it is a twin.
#pragma once

#include <array>
#include <cstdint>

#include "util/log2.h"

namespace twinsift {

namespace detail {

// 1000 * log2(k / (4096 - k)) for k = 1 .. 4095: where the chance in 4096ths
// steps from k - 1 to k. Made on first use, by the pair list alone: too
// many steps for every compiler to work out while it compiles.
inline const std::array<std::int32_t, 4095>& ChanceSteps() {
  static const std::array<std::int32_t, 4095> steps = [] {
    std::array<std::int32_t, 4095> made{};
    for (std::uint32_t k = 1; k < 4096; ++k)
      made[k - 1] = Log2RatioMilli(k, 4096 - k);
    return made;
  }();
  return steps;
}

// 1000 * log2(d / (10000 - d)) for d = 1 .. 9999, made on first use.
inline const std::array<std::int32_t, 9999>& TenThousandthSteps() {
  static const std::array<std::int32_t, 9999> steps = [] {
    std::array<std::int32_t, 9999> made{};
    for (std::uint32_t d = 1; d < 10000; ++d)
      made[d - 1] = Log2RatioMilli(d, 10000 - d);
    return made;
  }();
  return steps;
}

}  // namespace detail

// The chance of odds 2^(log2_odds / 1000) to 1, in 4096ths, rounded down
// to a step: 0 to 4095.
inline std::uint32_t ChanceIn4096ths(std::int32_t log2_odds) {
  const std::array<std::int32_t, 4095>& steps = detail::ChanceSteps();
  std::uint32_t low = 0;  // steps below `low` are at or under the odds
  std::uint32_t high = 4095;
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

// The same chance in ten-thousandths, rounded down: 0 to 9999, so that a
// chance short of certain never reads as 1.
inline std::uint32_t ChanceIn10000ths(std::int32_t log2_odds) {
  const std::array<std::int32_t, 9999>& steps = detail::TenThousandthSteps();
  std::uint32_t low = 0;  // steps below `low` are at or under the odds
  std::uint32_t high = 9999;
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

}  // namespace twinsift
