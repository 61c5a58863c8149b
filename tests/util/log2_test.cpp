#include "util/log2.h"

#include <gtest/gtest.h>

namespace twinsift {
namespace {

// 1000 * log2(x), rounded: worked out from log2 by hand (log2 3 = 1.58496,
// log2 1000 = 9.96578, log2 65535 = 15.99998).
TEST(Log2Milli, IsATenthOfAThousandthOfTheLogarithmRounded) {
  const struct {
    std::uint64_t x;
    std::int32_t milli;
  } cases[] = {{0, 0},       {1, 0},        {2, 1000},      {3, 1585},      {9, 3170},
               {1000, 9966}, {1024, 10000}, {65535, 16000}, {99990, 16609}, {1ull << 40, 40000}};
  for (const auto& c : cases) {
    EXPECT_EQ(Log2Milli(c.x), c.milli) << c.x;
  }
  EXPECT_EQ(Log2RatioMilli(10, 1000), -6644);
}

}  // namespace
}  // namespace twinsift
