// Base-2 logarithms in integers, the same on every processor: the pair
// list's weights are sums of them, and its order and its printed bits must
// not depend on how a processor rounds floating point.
#pragma once

#include <cstdint>

namespace twinsift {

// 1000 * log2(x) for x >= 1, to within 1 (rounded to nearest); 0 for x = 0.
constexpr std::int32_t Log2Milli(std::uint64_t x) {
  if (x == 0) return 0;
  std::int32_t whole = 0;
  while (x >> whole > 1)
    ++whole;
  // The mantissa x / 2^whole in [1, 2), with 30 bits after the point.
  constexpr int kPoint = 30;
  constexpr std::uint64_t kOne = std::uint64_t{1} << kPoint;
  std::uint64_t mantissa = whole > kPoint ? x >> (whole - kPoint) : x << (kPoint - whole);
  // Squaring the mantissa doubles its logarithm: each square that reaches 2
  // is the next bit of the fraction.
  constexpr int kFractionBits = 24;
  std::uint64_t fraction = 0;
  for (int bit = 0; bit < kFractionBits; ++bit) {
    mantissa = (mantissa * mantissa) >> kPoint;
    fraction <<= 1;
    if (mantissa >= 2 * kOne) {
      mantissa >>= 1;
      fraction |= 1;
    }
  }
  const std::uint64_t scaled = fraction * 1000 + (std::uint64_t{1} << (kFractionBits - 1));
  return whole * 1000 + static_cast<std::int32_t>(scaled >> kFractionBits);
}

// 1000 * log2(numerator / denominator), both at least 1.
constexpr std::int32_t Log2RatioMilli(std::uint64_t numerator, std::uint64_t denominator) {
  return Log2Milli(numerator) - Log2Milli(denominator);
}

}  // namespace twinsift
