#include "util/odds.h"

#include "util/pairs_only_data.h"

namespace twinsift::detail {
namespace {

// Entry n: the steps at or under the odds kFirst + n, walked in order,
// each step worked out once.
template <std::uint32_t N>
constexpr std::array<std::uint16_t, ChanceSteps<N>::kTableSize> MakeChances() {
  using Steps = ChanceSteps<N>;
  std::array<std::uint16_t, Steps::kTableSize> table{};
  std::uint32_t under = 0;
  std::int32_t next_step = Steps::kFirst;  // step under + 1
  for (std::size_t n = 0; n < table.size(); ++n) {
    const std::int32_t odds = Steps::kFirst + static_cast<std::int32_t>(n);
    while (under < N - 1 && next_step <= odds) {
      ++under;
      next_step = under < N - 1 ? Log2RatioMilli(under + 1, N - under - 1) : Steps::kLast;
    }
    table[n] = static_cast<std::uint16_t>(under);
  }
  return table;
}

}  // namespace

TWINSIFT_PAIRS_ONLY_DATA constexpr std::array<std::uint16_t, ChanceSteps<4096>::kTableSize>
    kChanceIn4096ths = MakeChances<4096>();
TWINSIFT_PAIRS_ONLY_DATA constexpr std::array<std::uint16_t, ChanceSteps<10000>::kTableSize>
    kChanceIn10000ths = MakeChances<10000>();

}  // namespace twinsift::detail
