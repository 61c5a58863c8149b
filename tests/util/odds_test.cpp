#include "util/odds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace twinsift {
namespace {

// Odds of 1 to 1 are a chance of a half; odds of 9 to 1, 1000 * log2(9) =
// 3170, of 0.9 (by the thousandths, 9000 / 1000 is 13136 - 9966 = 3170,
// 8999 / 1001 is 13136 - 9967 = 3169); the chance in 4096ths counts the steps k / (4096 - k) at or
// under the odds, so it never reaches 4096, and a chance in ten-thousandths never reads as 1.
TEST(Chances, FromLog2Odds) {
  EXPECT_EQ(ChanceIn4096ths(0), 2048u);
  EXPECT_EQ(ChanceIn10000ths(0), 5000u);
  EXPECT_EQ(ChanceIn10000ths(3170), 9000u);
  EXPECT_EQ(ChanceIn10000ths(3169), 8999u);
  EXPECT_EQ(ChanceIn4096ths(100000), 4095u);
  EXPECT_EQ(ChanceIn10000ths(100000), 9999u);
  EXPECT_EQ(ChanceIn4096ths(-100000), 0u);
  EXPECT_EQ(ChanceIn10000ths(-100000), 0u);
  // 4095 to 1 is the last step: 12000 - 0.
  EXPECT_EQ(ChanceIn4096ths(11999), 4094u);
  EXPECT_EQ(ChanceIn4096ths(12000), 4095u);
}

// Every odds from far below the first step to far above the last: the
// chance in 4096ths is the count of the steps k / (4096 - k), k = 1 to
// 4095, at or under the odds, counted one by one.
TEST(Chances, CountStepsAtOrUnderTheOdds) {
  std::vector<std::int32_t> steps;
  for (std::uint32_t k = 1; k < 4096; ++k)
    steps.push_back(Log2RatioMilli(k, 4096 - k));
  for (std::int32_t odds = -14000; odds <= 14000; ++odds) {
    const auto under = static_cast<std::uint32_t>(std::count_if(
        steps.begin(), steps.end(), [odds](std::int32_t step) { return step <= odds; }));
    ASSERT_EQ(ChanceIn4096ths(odds), under) << odds;
  }
}

}  // namespace
}  // namespace twinsift
