// Chances from odds given as 1000 * log2(odds), in integers, the same on
// every processor: a pair's weights plus the file's prior odds are the
// log-odds that it is a twin.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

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

// The chance in Nths at each odds from the first step to the last, the
// number of steps at or under it: one look-up for the millions of pairs
// the estimate and the list weigh. Below the first step the chance is 0,
// from the last on N - 1.
template <std::uint32_t N>
struct ChanceTable {
  static_assert(N <= 65536, "a chance is kept in 16 bits");
  std::int32_t first = 0;
  std::int32_t last = 0;
  std::vector<std::uint16_t> chance;  // at first, first + 1, ... last - 1
};

template <std::uint32_t N>
const ChanceTable<N>& ChanceTableOf() {
  static const ChanceTable<N> table = [] {
    const std::array<std::int32_t, N - 1>& steps = ChanceSteps<N>();
    ChanceTable<N> made;
    made.first = steps.front();
    made.last = steps.back();
    made.chance.reserve(static_cast<std::size_t>(made.last - made.first));
    std::uint32_t under = 0;
    for (std::int32_t odds = made.first; odds < made.last; ++odds) {
      while (under < N - 1 && steps[under] <= odds)
        ++under;
      made.chance.push_back(static_cast<std::uint16_t>(under));
    }
    return made;
  }();
  return table;
}

// The chance of odds 2^(log2_odds / 1000) to 1, in Nths, rounded down to
// a step: 0 to N - 1.
template <std::uint32_t N>
std::uint32_t ChanceInNths(std::int32_t log2_odds) {
  const ChanceTable<N>& table = ChanceTableOf<N>();
  if (log2_odds < table.first) return 0;
  if (log2_odds >= table.last) return N - 1;
  return table.chance[static_cast<std::size_t>(log2_odds - table.first)];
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
