#include "pairs/estimate.h"

#include <gtest/gtest.h>

namespace twinsift {
namespace {

constexpr std::size_t kPhone = static_cast<std::size_t>(Field::kPhone);

// Pairs whose phones are the same text and whose other fields are missing,
// each at odds of 1 to 1 without its phone's bits: half a twin each.
TwinShareTally PhonesAlike(int pairs) {
  TwinShareTally tally;
  Comparison comparison;
  for (std::size_t field = 0; field < kFieldCount; ++field)
    comparison.levels[field] = LevelOf(static_cast<Field>(field), "missing");
  comparison.levels[kPhone] = LevelOf(Field::kPhone, "same text");
  FieldWeights weights;
  weights.bits[kPhone] = 5000;
  weights.total = 25000;
  for (int n = 0; n < pairs; ++n)
    tally.Add(comparison, weights, -20000);
  return tally;
}

// A share is (tally * 10^6 + 40 * 4096 * prior + half) / (pairs + 40 * 4096)
// in millionths, the tally and the pairs in 4096ths: ten half twins of one
// phone text give same text (20480 * 10^6 + 163840 * 550000) / 184320 =
// 600000, same number 163840 * 250000 / 184320 = 222222.2, one digit
// 53333.3. A field no pair taught keeps its prior.
TEST(TwinShareTally, EachPairCountsByItsChanceWithoutTheFieldsOwnBits) {
  const ShareTable prior = PriorShares();
  const ShareTable shares = PhonesAlike(10).Shares(prior);
  EXPECT_EQ(shares[kPhone][LevelOf(Field::kPhone, "same text")], 600000u);
  EXPECT_EQ(shares[kPhone][LevelOf(Field::kPhone, "same number")], 222222u);
  EXPECT_EQ(shares[kPhone][LevelOf(Field::kPhone, "one digit")], 53333u);
  EXPECT_EQ(shares[0], prior[0]);
}

// A thousand of them would put one digit at 4444, same text at 966667: a
// share stays within a quarter and four times its prior, 15000 for one
// digit's 60000.
TEST(TwinShareTally, AShareStaysNearItsPrior) {
  const ShareTable shares = PhonesAlike(1000).Shares(PriorShares());
  EXPECT_EQ(shares[kPhone][LevelOf(Field::kPhone, "one digit")], 15000u);
  EXPECT_EQ(shares[kPhone][LevelOf(Field::kPhone, "same text")], 966667u);
}

// A pair the operator judged the same counts as a whole twin whatever its
// odds, one judged different as none: (4096 * 10^6 + 163840 * 550000 +
// half) / 167936 = 560976 for same text, 163840 * 250000 / 167936 = 243902.
TEST(TwinShareTally, AJudgedPairIsAKnownTwinOrAKnownStranger) {
  Comparison comparison;
  for (std::size_t field = 0; field < kFieldCount; ++field)
    comparison.levels[field] = LevelOf(static_cast<Field>(field), "missing");
  comparison.levels[kPhone] = LevelOf(Field::kPhone, "same text");
  FieldWeights weights;
  TwinShareTally tally;
  tally.Add(comparison, weights, -100000, Judged::kSame);
  tally.Add(comparison, weights, 100000, Judged::kDifferent);
  const ShareTable shares = tally.Shares(PriorShares());
  EXPECT_EQ(shares[kPhone][LevelOf(Field::kPhone, "same text")], 560976u);
  EXPECT_EQ(shares[kPhone][LevelOf(Field::kPhone, "same number")], 243902u);
}

}  // namespace
}  // namespace twinsift
