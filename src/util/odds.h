// Chances from odds given as 1000 * log2(odds), in integers, the same on
// every processor: a pair's weights plus the file's prior odds are the
// log-odds that it is a twin.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "util/log2.h"

namespace twinsift {

namespace detail {

// The chance in Nths of odds 2^(x / 1000) to 1, rounded down to a step,
// is the number of the steps 1000 * log2(k / (N - k)), k = 1 .. N - 1, at
// or under x: 0 below the first step, N - 1 from the last on, and between
// them looked up in a table made when the program is built, one entry for
// each x. The estimate and the list ask it millions of times.
template <std::uint32_t N>
struct ChanceSteps {
  static_assert(N <= 65536, "a chance is kept in 16 bits");
  static constexpr std::int32_t kFirst = Log2RatioMilli(1, N - 1);
  static constexpr std::int32_t kLast = Log2RatioMilli(N - 1, 1);
  static constexpr std::size_t kTableSize = static_cast<std::size_t>(kLast - kFirst);
};

extern const std::array<std::uint16_t, ChanceSteps<4096>::kTableSize> kChanceIn4096ths;
extern const std::array<std::uint16_t, ChanceSteps<10000>::kTableSize> kChanceIn10000ths;

template <std::uint32_t N, std::size_t Size>
std::uint32_t ChanceInNths(std::int32_t log2_odds, const std::array<std::uint16_t, Size>& table) {
  using Steps = ChanceSteps<N>;
  if (log2_odds < Steps::kFirst) return 0;
  if (log2_odds >= Steps::kLast) return N - 1;
  return table[static_cast<std::size_t>(log2_odds - Steps::kFirst)];
}

}  // namespace detail

// The chance of odds 2^(log2_odds / 1000) to 1, in 4096ths, rounded down
// to a step: 0 to 4095.
inline std::uint32_t ChanceIn4096ths(std::int32_t log2_odds) {
  return detail::ChanceInNths<4096>(log2_odds, detail::kChanceIn4096ths);
}

// The same chance in ten-thousandths, rounded down: 0 to 9999, so that a
// chance short of certain never reads as 1.
inline std::uint32_t ChanceIn10000ths(std::int32_t log2_odds) {
  return detail::ChanceInNths<10000>(log2_odds, detail::kChanceIn10000ths);
}

}  // namespace twinsift
