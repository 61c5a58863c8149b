/*
 * Turns the levels at which two users' fields compare into weights and adds them up for the pair.
 * Twin shares, from the prior table or a TwinShareTally, become logs in TwinShares, while
 * ChanceLevels logs how often random pairs show each level. LevelWeights::Make joins both into one
 * entry per field and level; Weigh reads those entries, takes off the holders' log and applies the
 * household cap. So Sample must run before Make, and Make before Weigh.
 */
#include "pairs/weights.h"

#include <algorithm>

#include "util/log2.h"

namespace twinsift {
namespace {

using L = Level;

constexpr std::size_t Index(Level level) {
  return static_cast<std::size_t>(level);
}

constexpr std::array<std::uint16_t, kLevelCount> Shares(
    std::initializer_list<std::pair<Level, std::uint16_t>> shares) {
  std::array<std::uint16_t, kLevelCount> row{};
  for (const auto& [level, share] : shares)
    row[Index(level)] = share;
  return row;
}

}  // namespace

// Rows are found by Field's value, so their order must follow that enum. Each row adds up to 1000,
// as in 850 + 110 + 40 in the fourth; changing one share means changing another with it.
const TwinShareTable kPriorTwinShares = {{
    Shares({{L::kSame, 820},
            {L::kFolded, 50},
            {L::kShortForm, 40},
            {L::kOneEdit, 30},
            {L::kSound, 10},
            {L::kDifferent, 50}}),
    Shares({{L::kSame, 850},
            {L::kFolded, 50},
            {L::kShortForm, 10},
            {L::kOneEdit, 40},
            {L::kSound, 10},
            {L::kDifferent, 40}}),
    Shares({{L::kSameText, 550},
            {L::kSameNumber, 250},
            {L::kLastSeven, 20},
            {L::kOneDigit, 60},
            {L::kDifferent, 120}}),
    Shares({{L::kSame, 850}, {L::kNear, 110}, {L::kDifferent, 40}}),
    Shares(
        {{L::kSame, 520}, {L::kCase, 80}, {L::kNear, 150}, {L::kSound, 30}, {L::kDifferent, 220}}),
}};

namespace {

// A share of 0 is raised to 1, since log2(0) has no value; 500 thousandths give -1000.
constexpr MilliBits Log2Share(std::uint32_t thousandths) {
  return Log2RatioMilli(thousandths < 1 ? 1 : thousandths, 1000);
}

// A 64-bit splitmix sequence: the same random pairs on every run.
std::uint64_t NextRandom(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

}  // namespace

bool LooksLikeHousehold(const Comparison& comparison) {
  if (!Agrees(comparison[Field::kPhone]) || comparison.swapped) return false;
  const Level first = comparison[Field::kFirstName];
  if (first == L::kDifferent) return true;
  // A missing birthdate is not kDifferent, so near-alike first names then give false.
  return (first == L::kOneEdit || first == L::kSound) &&
         comparison[Field::kBirthdate] == L::kDifferent;
}

TwinShares::TwinShares(const TwinShareTable& shares) {
  for (std::size_t field = 0; field < kFieldCount; ++field) {
    // The running sum relies on Level's values going from strictest to loosest. With 820 for kSame
    // and 50 for the kFolded after it, kFolded gets log2 of 870 thousandths.
    std::uint32_t up_to = 0;
    for (std::size_t level = 0; level < kLevelCount; ++level) {
      up_to += shares[field][level];
      alone_[field][level] = Log2Share(shares[field][level]);
      up_to_[field][level] = Log2Share(up_to);
    }
  }
}

void TwinShareTally::Add(const Comparison& comparison, const FieldWeights& weights,
                         MilliBits sure_from) {
  for (std::size_t field = 0; field < kFieldCount; ++field) {
    const Level level = comparison.levels[field];
    // The total includes this field's own bits, so they come off first: with a total of 12000,
    // 5000 of it from this field, and sure_from 8000, 7000 remain and the level is not counted.
    if (level == L::kMissing || weights.total - weights.bits[field] < sure_from) continue;
    ++tally_[field][Index(level)];
  }
}

TwinShareTable TwinShareTally::Shares(const TwinShareTable& prior) const {
  TwinShareTable shares{};
  for (std::size_t field = 0; field < kFieldCount; ++field) {
    std::uint64_t pairs = 0;
    for (const std::uint32_t count : tally_[field])
      pairs += count;
    for (std::size_t level = 0; level < kLevelCount; ++level) {
      if (prior[field][level] == 0) continue;
      // The prior weighs as kPriorStrength further pairs, and half the divisor is added to round
      // to nearest. With 60 pairs, 30 of them at a level of prior 50, this is (30000 + 2000 + 50)
      // / 100 = 320; with no pairs it gives back the prior.
      const std::uint64_t share =
          (std::uint64_t{tally_[field][level]} * 1000 +
           std::uint64_t{kPriorStrength} * prior[field][level] + (pairs + kPriorStrength) / 2) /
          (pairs + kPriorStrength);
      // A 0 would read as a level the field does not have.
      shares[field][level] = static_cast<std::uint16_t>(std::max<std::uint64_t>(share, 1));
    }
  }
  return shares;
}

namespace {

// The feature whose holders give u at a level of a field, if the level is
// one at which both users hold one value.
std::optional<Feature> ValueFeature(Field field, Level level) {
  switch (field) {
    case Field::kFirstName:
    case Field::kFamilyName: {
      const bool first = field == Field::kFirstName;
      if (level == L::kSame) return first ? Feature::kFirstStored : Feature::kFamilyStored;
      if (level == L::kFolded) return first ? Feature::kFirstFolded : Feature::kFamilyFolded;
      if (level == L::kSound) return first ? Feature::kFirstSound : Feature::kFamilySound;
      return std::nullopt;
    }
    case Field::kPhone:
      if (level == L::kSameText) return Feature::kPhoneText;
      if (level == L::kSameNumber) return Feature::kPhoneNumber;
      if (level == L::kLastSeven) return Feature::kLastSeven;
      return std::nullopt;
    case Field::kBirthdate:
      if (level == L::kSame) return Feature::kBirthdate;
      return std::nullopt;
    case Field::kPassword:
      if (level == L::kSame) return Feature::kPassword;
      if (level == L::kCase) return Feature::kPasswordUpper;
      if (level == L::kSound) return Feature::kPasswordSound;
      return std::nullopt;
  }
  return std::nullopt;
}

using ValueFeatureTable = std::array<std::array<std::optional<Feature>, kLevelCount>, kFieldCount>;

ValueFeatureTable MakeValueFeatures() {
  ValueFeatureTable table{};
  for (std::size_t field = 0; field < kFieldCount; ++field) {
    for (std::size_t level = 0; level < kLevelCount; ++level)
      table[field][level] = ValueFeature(static_cast<Field>(field), static_cast<Level>(level));
  }
  return table;
}
const ValueFeatureTable kValueFeatures = MakeValueFeatures();

}  // namespace

void ChanceLevels::Sample(std::span<const PairFields> users) {
  tally_ = {};
  pairs_ = 0;
  const std::size_t count = users.size();
  const auto tally = [this, users](std::size_t a, std::size_t b) {
    const Comparison comparison = Compare(users[a], users[b]);
    for (std::size_t field = 0; field < kFieldCount; ++field)
      ++tally_[field][Index(comparison.levels[field])];
    ++pairs_;
  };
  // Up to 256 users make at most 32640 pairs, within kSampledPairs, so each pair is tallied once;
  // 257 make 32896 and are sampled.
  const std::uint64_t all_pairs = count < 2 ? 0 : std::uint64_t{count} * (count - 1) / 2;
  if (all_pairs <= kSampledPairs) {
    for (std::size_t a = 0; a < count; ++a) {
      for (std::size_t b = a + 1; b < count; ++b)
        tally(a, b);
    }
  } else {
    std::uint64_t state = 0x7477696E73696674ull;
    // Only tallied pairs count towards the goal, so drawing one user twice leads to another draw.
    // The same pair can be tallied more than once.
    while (pairs_ < kSampledPairs) {
      const std::size_t a = NextRandom(state) % count;
      const std::size_t b = NextRandom(state) % count;
      if (a != b) tally(a, b);
    }
  }
  for (std::size_t field = 0; field < kFieldCount; ++field) {
    // Adding one to both sides keeps the log defined: a level unseen in 32768 pairs gets log2(1 /
    // 32769), about -15000, and with no pairs each level gets 0.
    for (std::size_t level = 0; level < kLevelCount; ++level)
      log2_chance_[field][level] =
          Log2RatioMilli(std::uint64_t{tally_[field][level]} + 1, std::uint64_t{pairs_} + 1);
  }
}

void LevelWeights::Make(const TwinShares& twin, const ChanceLevels& chance, std::uint32_t users,
                        HolderLog2& log2) {
  // One shift serves the stored, folded and sound features alike, so Feature must list the three
  // for family names in the same order and spacing as for first names.
  constexpr auto kFirstToFamily =
      static_cast<int>(Feature::kFamilyStored) - static_cast<int>(Feature::kFirstStored);
  const MilliBits log2_users = log2.Of(users);
  for (std::size_t n = 0; n < kFieldCount; ++n) {
    const auto field = static_cast<Field>(n);
    for (std::size_t level_index = 0; level_index < kLevelCount; ++level_index) {
      const auto level = static_cast<Level>(level_index);
      Entry& entry = entries_[n][level_index];
      entry = {};
      if (level == L::kMissing) continue;
      if (const std::optional<Feature> feature = kValueFeatures[n][level_index]) {
        // Taken swapped, a first name is held in the other's family name,
        // and the other way round.
        const int shift = field == Field::kFirstName    ? kFirstToFamily
                          : field == Field::kFamilyName ? -kFirstToFamily
                                                        : 0;
        entry.by_holders = true;
        entry.feature = static_cast<std::uint8_t>(*feature);
        entry.swapped_feature = static_cast<std::uint8_t>(static_cast<int>(*feature) + shift);
        // With u = holders / users, log2(m / u) is log2(m) + log2(users) - log2(holders), and only
        // the last part waits for the pair. For m of 500 thousandths and 1024 users this is -1000
        // + 10000 = 9000; 8 holders then leave 6000 in Weigh.
        entry.bits = twin.Log2UpTo(n, level) + log2_users;
      } else {
        entry.bits = twin.Log2Alone(n, level) - chance.Log2Chance(field, level);
      }
    }
  }
}

FieldWeights Weigh(const Comparison& comparison, std::size_t a, std::size_t b,
                   const WeightSources& sources) {
  FieldWeights weights;
  for (std::size_t n = 0; n < kFieldCount; ++n) {
    const LevelWeights::Entry& entry = sources.levels->Of(n, comparison.levels[n]);
    if (!entry.by_holders) {
      weights.bits[n] = entry.bits;
      continue;
    }
    std::uint32_t holding = sources.holders.of[entry.feature][a];
    // In swapped names a's first name matches b's family name, so the value has a holder count in
    // each role. The larger is taken, which gives the smaller weight.
    if (comparison.swapped && entry.swapped_feature != entry.feature) {
      holding = std::max<std::uint32_t>(holding, sources.holders.of[entry.swapped_feature][b]);
    }
    weights.bits[n] = entry.bits - sources.log2->Of(std::max<std::uint32_t>(holding, 1));
  }
  if (LooksLikeHousehold(comparison)) {
    for (const Field field : {Field::kPhone, Field::kPassword}) {
      MilliBits& bits = weights.bits[static_cast<std::size_t>(field)];
      // Bits at or below the cap, negative ones included, stay as they are and are not marked as
      // capped.
      if (bits <= kHouseholdBits) continue;
      bits = kHouseholdBits;
      weights.capped |= static_cast<std::uint8_t>(1u << static_cast<std::size_t>(field));
    }
  }
  // Summed after the cap, so the total matches the bits that TwinShareTally::Add later takes off
  // it.
  for (const MilliBits bits : weights.bits)
    weights.total += bits;
  return weights;
}

}  // namespace twinsift
