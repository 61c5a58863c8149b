#include "pairs/weights.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace twinsift {
namespace {

// Holder counts for two users, 0 and 1, who hold `holders` of a feature.
class TwoUsers {
 public:
  TwoUsers() {
    for (std::size_t f = 0; f < kFeatureCount; ++f)
      sources_.holders.of[f] = {counts_[f].data(), 2};
    sources_.levels = &levels_;
    sources_.log2 = &log2_;
    log2_.Reset();
  }
  void Hold(Feature feature, std::uint16_t holders) {
    counts_[static_cast<std::size_t>(feature)] = {holders, holders};
  }
  // Weighed as in a file of 1000 users.
  FieldWeights Weigh(const Comparison& comparison) {
    levels_.Make(twin_, chance_, 1000, log2_);
    return twinsift::Weigh(comparison, 0, 1, sources_);
  }
  ChanceLevels& chance() { return chance_; }

 private:
  std::array<std::array<std::uint16_t, 2>, kFeatureCount> counts_{};
  ChanceLevels chance_;
  TwinShares twin_{kPriorTwinShares};
  LevelWeights levels_;
  HolderLog2 log2_;
  WeightSources sources_;
};

Comparison Levels(Level first, Level family, Level phone, Level birthdate, Level password) {
  Comparison comparison;
  comparison.levels = {first, family, phone, birthdate, password};
  return comparison;
}

constexpr Level kMissing = Level::kMissing;

// log2(m) - log2(holders / users), in thousandths of a bit: for the same
// first name held by 10 of 1000 users, log2(0.82) + log2(100) = -0.287 +
// 6.644; for the same folded name held by 20, m is that of the same name
// and the folded one, 0.87: -0.201 + 5.644.
TEST(Weigh, ARareValueSaysMoreThanACommonOne) {
  TwoUsers users;
  users.Hold(Feature::kFirstStored, 10);
  users.Hold(Feature::kFirstFolded, 20);
  const Comparison same = Levels(Level::kSame, kMissing, kMissing, kMissing, kMissing);
  const Comparison folded = Levels(Level::kFolded, kMissing, kMissing, kMissing, kMissing);
  EXPECT_EQ(users.Weigh(same).bits[0], 6357);
  EXPECT_EQ(users.Weigh(folded).bits[0], 5443);
  EXPECT_EQ(users.Weigh(same).total, 6357);
  users.Hold(Feature::kFirstStored, 500);
  EXPECT_EQ(users.Weigh(same).bits[0], -287 + 1000);
}

// Three users: Ann Lee, Anne Lee, Bob Ray. Their three pairs' first names:
// one short form, two different; counted with one more pair each, the
// chances are 2/4 and 3/4. So a short form weighs log2(0.04) + 1 and a
// different first name log2(0.05) - log2(3/4).
TEST(Weigh, OtherLevelsByTheirChanceAmongTheFilesPairs) {
  const std::vector<PairFields> three = {MakePairFields({"Ann Lee", "", "", kNoDate}),
                                         MakePairFields({"Anne Lee", "", "", kNoDate}),
                                         MakePairFields({"Bob Ray", "", "", kNoDate})};
  TwoUsers users;
  users.chance().Sample(three);
  EXPECT_EQ(users.chance().Log2Chance(Field::kFirstName, Level::kShortForm), -1000);
  EXPECT_EQ(users.Weigh(Levels(Level::kShortForm, kMissing, kMissing, kMissing, kMissing)).bits[0],
            -4644 + 1000);
  EXPECT_EQ(users.Weigh(Levels(Level::kDifferent, kMissing, kMissing, kMissing, kMissing)).bits[0],
            -4322 + 415);
}

// One phone, another first name: a household, unless the names were
// swapped; a first name one edit or a sound away counts as another where
// the birthdates differ too.
TEST(Weigh, AHouseholdsPhoneAndPasswordCountLittle) {
  const struct {
    Level first;
    Level birthdate;
    bool swapped;
    bool household;
  } cases[] = {
      {Level::kDifferent, Level::kSame, false, true},
      {Level::kDifferent, Level::kDifferent, false, true},
      {Level::kDifferent, Level::kSame, true, false},
      {Level::kSame, Level::kDifferent, false, false},
      {Level::kOneEdit, Level::kDifferent, false, true},
      {Level::kOneEdit, Level::kSame, false, false},
      {Level::kSound, Level::kMissing, false, false},
  };
  TwoUsers users;
  users.Hold(Feature::kPhoneText, 2);
  users.Hold(Feature::kPassword, 2);
  for (const auto& c : cases) {
    Comparison comparison = Levels(c.first, kMissing, Level::kSameText, c.birthdate, Level::kSame);
    comparison.swapped = c.swapped;
    EXPECT_EQ(LooksLikeHousehold(comparison), c.household);
    const FieldWeights weights = users.Weigh(comparison);
    const MilliBits phone = weights.bits[static_cast<std::size_t>(Field::kPhone)];
    const MilliBits password = weights.bits[static_cast<std::size_t>(Field::kPassword)];
    EXPECT_EQ(phone == kHouseholdBits, c.household);
    EXPECT_EQ(password == kHouseholdBits, c.household);
    if (!c.household) {
      EXPECT_GT(phone, 7000);
    }
  }
  // The same phone, and the first name missing: no household to tell.
  EXPECT_FALSE(
      LooksLikeHousehold(Levels(kMissing, kMissing, Level::kSameText, kMissing, kMissing)));
}

// Only pairs that reach the threshold without a field teach that field:
// ten sure pairs of one phone text and one sure pair of another phone,
// and one pair that the phone alone put there. Shares are (tally * 1000 +
// 40 * prior) / (pairs + 40), rounded: (10000 + 22000) / 51 = 627.45...
TEST(TwinShareTally, LearnsEachFieldFromThePairsItDidNotPick) {
  TwinShareTally tally;
  const auto phone_only = [](Level level, MilliBits phone, MilliBits total) {
    FieldWeights weights;
    weights.bits[static_cast<std::size_t>(Field::kPhone)] = phone;
    weights.total = total;
    return std::pair{Levels(kMissing, kMissing, level, kMissing, kMissing), weights};
  };
  for (int n = 0; n < 10; ++n) {
    const auto [comparison, weights] = phone_only(Level::kSameText, 5000, 30000);
    tally.Add(comparison, weights, 10000);
  }
  for (const auto& [level, phone, total] :
       {std::tuple{Level::kDifferent, -2000, 12000}, std::tuple{Level::kSameText, 4000, 12000}}) {
    const auto [comparison, weights] = phone_only(level, phone, total);
    tally.Add(comparison, weights, 10000);
  }
  const TwinShareTable shares = tally.Shares();
  const auto phone = static_cast<std::size_t>(Field::kPhone);
  EXPECT_EQ(shares[phone][static_cast<std::size_t>(Level::kSameText)], 627);
  EXPECT_EQ(shares[phone][static_cast<std::size_t>(Level::kSameNumber)], 196);
  EXPECT_EQ(shares[phone][static_cast<std::size_t>(Level::kDifferent)], 114);
  // A field no pair taught keeps the prior.
  EXPECT_EQ(shares[0], kPriorTwinShares[0]);
}

}  // namespace
}  // namespace twinsift
