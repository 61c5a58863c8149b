#include "pairs/model/weights.h"

#include <gtest/gtest.h>

#include <array>
#include <span>
#include <string_view>
#include <vector>

namespace twinsift {
namespace {

// Holder counts for two users, 0 and 1, who hold `holders` of a feature;
// their fields, where a rule reads them.
class TwoUsers {
 public:
  explicit TwoUsers(std::span<const PairFields> users = {}) {
    sources_.users = users;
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
  void UseHousehold(const HouseholdWeights* household) { sources_.household = household; }

 private:
  std::array<std::array<std::uint16_t, 2>, kFeatureCount> counts_{};
  ChanceLevels chance_;
  TwinShares twin_{PriorShares()};
  LevelWeights levels_;
  HolderLog2 log2_;
  WeightSources sources_;
};

// A comparison from the levels' labels, field by field.
Comparison Levels(std::string_view first, std::string_view family, std::string_view phone,
                  std::string_view birthdate, std::string_view password) {
  Comparison comparison;
  comparison.levels = {LevelOf(Field::kFirstName, first), LevelOf(Field::kFamilyName, family),
                       LevelOf(Field::kPhone, phone), LevelOf(Field::kBirthdate, birthdate),
                       LevelOf(Field::kPassword, password)};
  return comparison;
}

constexpr std::string_view kMissing = "missing";

// log2(m) - log2(holders / users), in thousandths of a bit: for the same
// first name held by 10 of 1000 users, log2(0.82) + log2(100) = -0.287 +
// 6.644; for the same folded name held by 20, m is that of the same name
// and the folded one, 0.87: -0.201 + 5.644.
TEST(Weigh, ARareValueSaysMoreThanACommonOne) {
  TwoUsers users;
  users.Hold(Feature::kFirstStored, 10);
  users.Hold(Feature::kFirstFolded, 20);
  const Comparison same = Levels("same", kMissing, kMissing, kMissing, kMissing);
  const Comparison folded = Levels("folded", kMissing, kMissing, kMissing, kMissing);
  EXPECT_EQ(users.Weigh(same).bits[0], 6357);
  EXPECT_EQ(users.Weigh(folded).bits[0], 5443);
  EXPECT_EQ(users.Weigh(same).total, 6357);
  users.Hold(Feature::kFirstStored, 500);
  EXPECT_EQ(users.Weigh(same).bits[0], -287 + 1000);
}

// Three users: Vey Lee, Veyron Lee, Bob Ray. Their three pairs' first
// names: one short form, two different; counted with one more pair each,
// the chances are 2/4 and 3/4. So a different first name weighs
// log2(0.025) - log2(3/4); a short form log2(0.03) + 1, below 0, and an
// agreement never weighs less than nothing.
TEST(Weigh, OtherLevelsByTheirChanceAmongTheFilesPairs) {
  const std::vector<PairFields> three = {MakePairFields({"Vey Lee", "", "", kNoDate}),
                                         MakePairFields({"Veyron Lee", "", "", kNoDate}),
                                         MakePairFields({"Bob Ray", "", "", kNoDate})};
  TwoUsers users(three);
  users.chance().Sample(three);
  EXPECT_EQ(users.chance().Log2Chance(Field::kFirstName, LevelOf(Field::kFirstName, "short form")),
            -1000);
  EXPECT_EQ(users.Weigh(Levels("short form", kMissing, kMissing, kMissing, kMissing)).bits[0], 0);
  // log2(0.025) = -5.322, log2(3/4) = -0.415.
  EXPECT_EQ(users.Weigh(Levels("different", kMissing, kMissing, kMissing, kMissing)).bits[0],
            -5322 + 415);
}

// A household's pair, as the names stand: one phone and unrelated first
// names, or born a generation apart, or other suffixes; failing the phone,
// one family name and unrelated first names or a generation.
TEST(Weigh, AHouseholdsPairSharesAPhoneOrAFamilyName) {
  const struct {
    std::string_view first;
    std::string_view family;
    std::string_view phone;
    std::string_view birthdate;
    bool swapped;
    Household household;
  } cases[] = {
      {"different", "same", "same text", "same", false, Household::kPhoneUnrelatedNames},
      {"different", "one edit", "last seven", "near", false, Household::kPhoneUnrelatedNames},
      {"different", "same", "different", "same", false, Household::kNameUnrelatedNames},
      {"different", "folded", kMissing, "same", false, Household::kNameUnrelatedNames},
      {"different", "one edit", "different", "same", false, Household::kNone},
      {"different", "same", "same text", "same", true, Household::kNone},
      {"one edit", "same", "same text", "different", false, Household::kNone},
      {"nickname", "same", "same text", "same", false, Household::kNone},
      // First names alike in any way are no unrelated ones.
      {"sound", "same", "same text", "same", false, Household::kNone},
      {"sound", "same", "different", "same", false, Household::kNone},
      {"short form", "same", "same text", "same", false, Household::kNone},
      {"half swap", "same", "same text", "same", false, Household::kNone},
      {kMissing, "same", "same text", "same", false, Household::kNone},
      {"same", "same", "same number", "generation", false, Household::kPhoneGenerations},
      {"same", "suffix", "same text", "same", false, Household::kPhoneGenerations},
      {"same", "same", kMissing, "generation", false, Household::kNameGenerations},
      {"same", "suffix", "different", "generation", false, Household::kNone},
  };
  for (const auto& c : cases) {
    Comparison comparison = Levels(c.first, c.family, c.phone, c.birthdate, "same");
    comparison.swapped = c.swapped;
    EXPECT_EQ(HouseholdOf(comparison), c.household) << c.first << " " << c.phone;
  }
  Comparison lone = Levels(kMissing, "same", "same text", "generation", "same");
  lone.lone_word = 1;
  EXPECT_EQ(HouseholdOf(lone), Household::kNone);
}

// Active, a stratum weighs every field of its pairs, the key by its share
// of twins, and marks them, but for the first names that make a stratum of
// unrelated names, which all its pairs show; other pairs, and all pairs
// while the strata are inactive, weigh field by field.
TEST(Weigh, AHouseholdsPairWeighsAsItsStratumSays) {
  TwoUsers users;
  users.Hold(Feature::kPhoneText, 2);
  HouseholdWeights household;
  HouseholdWeights::Stratum& siblings = household.Of(Household::kPhoneUnrelatedNames);
  const auto at = [&siblings](Field field, std::string_view label) -> MilliBits& {
    return siblings.bits[static_cast<std::size_t>(field)][LevelOf(field, label)];
  };
  at(Field::kFirstName, "different") = -3000;
  at(Field::kFamilyName, "same") = 100;
  at(Field::kBirthdate, "same") = 2000;
  siblings.key_bits = 4000;
  household.Of(Household::kNameUnrelatedNames).key_bits = 7000;
  const Comparison twins = Levels("different", "same", "same text", "same", kMissing);
  const MilliBits apart = users.Weigh(twins).total;
  household.active = true;
  users.UseHousehold(&household);
  const FieldWeights weights = users.Weigh(twins);
  EXPECT_EQ(weights.total, 100 + 4000 + 2000);
  EXPECT_NE(weights.total, apart);
  EXPECT_TRUE(weights.Applied(WeightRule::kHousehold));
  EXPECT_TRUE(weights.Capped(static_cast<std::size_t>(Field::kPhone)));
  EXPECT_FALSE(weights.Capped(static_cast<std::size_t>(Field::kFirstName)));
  EXPECT_FALSE(weights.Capped(static_cast<std::size_t>(Field::kPassword)));
  // Keyed by the family name, the stratum's share of twins is its cell's.
  const FieldWeights by_name =
      users.Weigh(Levels("different", "same", "different", kMissing, kMissing));
  EXPECT_EQ(by_name.bits[static_cast<std::size_t>(Field::kFamilyName)], 7000);
  const Comparison one = Levels("same", "same", "same text", "same", kMissing);
  EXPECT_FALSE(users.Weigh(one).Applied(WeightRule::kHousehold));
  EXPECT_GT(users.Weigh(one).bits[static_cast<std::size_t>(Field::kPhone)], 7000);
}

// A sign of two people never speaks for one, however rare among strangers.
// 60 users without suffixes, born within a few years: none of their 1770
// pairs is at suffix or generation, so each counts as 1 in 1771, and
// log2(m / u) is log2(0.001 * 1771) = +0.8 bits for a suffix and
// log2(0.01 * 1771) = +4.1 for a generation. Neither may count for one
// person: both weigh 0.
TEST(Weigh, ALevelAgainstNeverAddsBits) {
  std::vector<PairFields> sixty;
  for (int n = 0; n < 60; ++n) {
    const std::string tag(1, static_cast<char>('A' + n % 26));
    sixty.push_back(MakePairFields(
        {"Al" + tag + " Bo" + tag + std::string(n / 26 + 1, 'x'), "", "", 140000 + 17 * n}));
  }
  TwoUsers users(sixty);
  users.chance().Sample(sixty);
  ASSERT_EQ(users.chance().Log2Chance(Field::kBirthdate, LevelOf(Field::kBirthdate, "generation")),
            -Log2Milli(1771));
  const FieldWeights weights =
      users.Weigh(Levels(kMissing, "suffix", kMissing, "generation", kMissing));
  EXPECT_EQ(weights.bits[static_cast<std::size_t>(Field::kFamilyName)], 0);
  EXPECT_EQ(weights.bits[static_cast<std::size_t>(Field::kBirthdate)], 0);
}

// Passwords that are their users' own names, alike only in sound, add
// nothing; the same password still counts.
TEST(Weigh, PasswordsOfTheUsersOwnNamesAddNothing) {
  const std::vector<PairFields> two = {
      MakePairFields({"Clara Presenko", "clara1967#", "", kNoDate}),
      MakePairFields({"Clara Perkins", "clara1956!", "", kNoDate})};
  ASSERT_TRUE(two[0].password_is_own_name);
  ASSERT_TRUE(two[1].password_is_own_name);
  EXPECT_FALSE(MakePairFields({"Clara Presenko", "clarinet67", "", kNoDate}).password_is_own_name);
  EXPECT_TRUE(MakePairFields({"Clara Presenko", "PRESENKO", "", kNoDate}).password_is_own_name);
  TwoUsers users(two);
  users.Hold(Feature::kPasswordSound, 2);
  users.Hold(Feature::kPassword, 1);
  const FieldWeights sound = users.Weigh(Levels("same", kMissing, kMissing, kMissing, "sound"));
  EXPECT_EQ(sound.bits[static_cast<std::size_t>(Field::kPassword)], 0);
  EXPECT_TRUE(sound.Applied(WeightRule::kOwnNames));
  const FieldWeights same = users.Weigh(Levels("same", kMissing, kMissing, kMissing, "same"));
  EXPECT_GT(same.bits[static_cast<std::size_t>(Field::kPassword)], 0);
  // Either user's own name is enough, the first's or the second's.
  const PairFields other = MakePairFields({"Clara Perkins", "tulip77", "", kNoDate});
  for (const std::vector<PairFields>& one :
       {std::vector<PairFields>{two[0], other}, std::vector<PairFields>{other, two[0]}}) {
    TwoUsers either(one);
    either.Hold(Feature::kPasswordSound, 2);
    const FieldWeights cut = either.Weigh(Levels("same", kMissing, kMissing, kMissing, "sound"));
    EXPECT_TRUE(cut.Applied(WeightRule::kOwnNames));
    EXPECT_EQ(cut.bits[static_cast<std::size_t>(Field::kPassword)], 0);
  }
}

// Words rare apart, a name common together: in a file of 1000, first and
// family names each held by 5 weigh log2(0.82) + log2(200) and log2(0.85)
// + log2(200); the whole name, held by 5 too, log2(0.82 * 0.85) +
// log2(200): the family name gives up what the first name took.
TEST(Weigh, ACommonWholeNameWeighsAsOneValue) {
  TwoUsers users;
  users.Hold(Feature::kFirstStored, 5);
  users.Hold(Feature::kFamilyStored, 5);
  users.Hold(Feature::kWholeName, 5);
  const FieldWeights weights = users.Weigh(Levels("same", "same", kMissing, kMissing, kMissing));
  const MilliBits first = weights.bits[static_cast<std::size_t>(Field::kFirstName)];
  EXPECT_EQ(first, -287 + 7644);
  // log2(850000) and log2(1000000), each to a thousandth: 19.697 - 19.932.
  EXPECT_EQ(weights.total, -287 - 235 + 7644);
  EXPECT_TRUE(weights.Applied(WeightRule::kWholeName));
  // Held by four, the least that cuts; by three, the whole name may be one
  // person's three registrations.
  users.Hold(Feature::kWholeName, 4);
  EXPECT_TRUE(users.Weigh(Levels("same", "same", kMissing, kMissing, kMissing))
                  .Applied(WeightRule::kWholeName));
  users.Hold(Feature::kWholeName, 3);
  EXPECT_FALSE(users.Weigh(Levels("same", "same", kMissing, kMissing, kMissing))
                   .Applied(WeightRule::kWholeName));
}

}  // namespace
}  // namespace twinsift
