#include "pairs/model/estimate.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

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

// A stratum of one phone and unrelated first names, its u prior the chance
// of random pairs, here none sampled: 1 pair at each of the family name's
// 8 levels, and as much again spread evenly, 2 of 16 each; 10 pairs of it,
// 5120 in 4096ths at each level. Its m prior the file's m, 850000
// millionths for the same family name. With no pair of its own the
// stratum weighs the same family name log2(850000 / 125000); after thirty
// household pairs there, known not to be twins, u is (122880 + 5120) *
// 10^6 / (122880 + 40960) = 781250, and the same family name says next
// to nothing. The phone's bits are the stratum's odds, 10 pairs at the
// first round's share (here one half) and a 4096th either way, less the
// file's prior odds.
TEST(HouseholdTally, AStratumLearnsWhatItsHouseholdsShare) {
  constexpr std::size_t kFamily = static_cast<std::size_t>(Field::kFamilyName);
  const Level same = LevelOf(Field::kFamilyName, "same");
  ChanceLevels chance;
  const ShareTable file_m = PriorShares();
  HouseholdWeights::Stratum stratum;
  HouseholdTally{}.Make(file_m, chance, Field::kPhone, 2048, -5000, stratum);
  EXPECT_EQ(stratum.bits[kFamily][same], Log2RatioMilli(850000, 125000));
  EXPECT_EQ(stratum.key_bits, 5000);

  Comparison siblings;
  for (std::size_t field = 0; field < kFieldCount; ++field)
    siblings.levels[field] = LevelOf(static_cast<Field>(field), "missing");
  siblings.levels[kPhone] = LevelOf(Field::kPhone, "same text");
  siblings.levels[kFamily] = same;
  HouseholdTally households;
  for (int n = 0; n < 30; ++n)
    households.Add(siblings, Field::kPhone, FieldWeights{}, -5000, Judged::kNot, 0u);
  households.Make(file_m, chance, Field::kPhone, 2048, -5000, stratum);
  EXPECT_EQ(stratum.bits[kFamily][same], Log2RatioMilli(850000, 781250));
  EXPECT_LT(stratum.bits[kFamily][same], 200);
  EXPECT_EQ(stratum.key_bits, Log2RatioMilli(20481, 30 * 4096 + 20481) + 5000);
  // A pair the operator judged the same is a twin whatever the first
  // round's chance.
  HouseholdTally judged;
  judged.Add(siblings, Field::kPhone, FieldWeights{}, -5000, Judged::kSame, 0u);
  EXPECT_EQ(judged.Twins(), kCertain);
}

// Before any pair is seen, 1 user in 20 registered twice: 500 twin pairs
// among 10000 users' 49995000, with the estimate's one more twin pair and
// 99990 more pairs in all: odds of 501 to 50094489. The threshold is odds
// of 9 to 1 after the weights: log2(9) less the prior's log2.
TEST(PairModel, ThePriorOddsAndTheThreshold) {
  // log2(501 * 4096) = 20.969, log2(50094489 * 4096) = 37.578.
  EXPECT_EQ(Log2PriorOdds(500 * 4096, 10000), 20969 - 37578);
  // Two users: their one pair and 10 more; at most all but one in 4096th
  // of them twins.
  EXPECT_EQ(Log2PriorOdds(0, 2), 12000 - 15322);
  // More twins than pairs (an estimate scaled up from a stride of them):
  // the strangers are held at one 4096th of a pair, never fewer, so the
  // odds are the twins' 2^40 + 4096 to 1, 40.000 bits.
  EXPECT_EQ(Log2PriorOdds(std::uint64_t{1} << 40, 2), 40000);
  EXPECT_EQ(kThresholdPercent, 90u);
  std::vector<PairFields> none(10);
  PairModel model;
  StartModel(none, model);
  EXPECT_EQ(model.threshold, 3170 - Log2PriorOdds(10 * 4096 / 20, 10));
}

}  // namespace
}  // namespace twinsift
