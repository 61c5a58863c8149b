/*
 * Turns the comparison of two users into a weight for or against their being one person, in
 * thousandths of a bit. A field's weight is the log of how often twins show its level less the log
 * of how often chance does: TwinShares holds the first, ChanceLevels samples the second, and
 * LevelWeights::Make joins them into a table that has to be made again when either changes. Weigh
 * reads that table, or a household stratum's own weights where the pair belongs to an active one,
 * and adds up the fields.
 */
#include "pairs/model/weights.h"

#include <algorithm>

#include "util/log2.h"

namespace twinsift {
namespace {

constexpr std::size_t kPassword = static_cast<std::size_t>(Field::kPassword);
constexpr std::size_t kFirst = static_cast<std::size_t>(Field::kFirstName);
constexpr std::size_t kFamily = static_cast<std::size_t>(Field::kFamilyName);

constexpr Level kFirstDifferent = LevelOf(Field::kFirstName, "different");
constexpr Level kOtherSuffixes = LevelOf(Field::kFamilyName, "suffix");
constexpr Level kGenerationApart = LevelOf(Field::kBirthdate, "generation");
constexpr Level kSamePassword = LevelOf(Field::kPassword, "same");
constexpr Level kPasswordCase = LevelOf(Field::kPassword, "case");
// The name levels at which both hold one folded name.
constexpr Level kFirstSame = LevelOf(Field::kFirstName, "same");
constexpr Level kFirstFolded = LevelOf(Field::kFirstName, "folded");
constexpr Level kFamilySame = LevelOf(Field::kFamilyName, "same");
constexpr Level kFamilyFolded = LevelOf(Field::kFamilyName, "folded");

// A share of 0 is taken as one millionth, since zero has no logarithm: 500000 gives -1000, and 0
// gives about -19932.
constexpr MilliBits Log2Share(std::uint32_t millionths) {
  return Log2RatioMilli(millionths < 1 ? 1 : millionths, 1000000);
}

// A 64-bit splitmix sequence: the same random pairs on every run.
std::uint64_t NextRandom(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

}  // namespace

ShareTable PriorShares() {
  ShareTable shares{};
  for (const LevelRow& row : kLevelRows) {
    const FieldTable& table = TableOf(row.field);
    // The level is the row's place in the whole table less that of its field's first row: row 7 of
    // a field starting at row 5 is level 2. Levels without a row keep a share of 0.
    const auto level = static_cast<std::size_t>(&row - kLevelRows - table.first);
    shares[static_cast<std::size_t>(row.field)][level] = std::uint32_t{row.prior_m} * 1000;
  }
  return shares;
}

// Keeps two logs for each level: its own share, and the running sum of the agreeing levels up to
// it. With agreeing shares of 600000 and then 200000, the second level holds the logs of 200000
// and 800000. Make uses the sum for levels weighed by holders and the single share for sampled
// ones.
TwinShares::TwinShares(const ShareTable& shares) {
  for (std::size_t field = 0; field < kFieldCount; ++field) {
    const FieldTable& table = TableOf(field);
    std::uint32_t up_to = 0;
    for (Level level = 0; level < table.count; ++level) {
      if (table[level].kind == LevelKind::kAgree) up_to += shares[field][level];
      alone_[field][level] = Log2Share(shares[field][level]);
      up_to_[field][level] = Log2Share(up_to);
    }
  }
}

void ChanceLevels::Sample(std::span<const PairFields> users) {
  tally_ = {};
  pairs_ = 0;
  const std::size_t count = users.size();
  const auto tally = [this, users](std::size_t a, std::size_t b) {
    const Comparison comparison = Compare(users[a], users[b]);
    for (std::size_t field = 0; field < kFieldCount; ++field)
      ++tally_[field][comparison.levels[field]];
    ++pairs_;
  };
  const std::uint64_t all_pairs = count < 2 ? 0 : std::uint64_t{count} * (count - 1) / 2;
  const std::uint32_t sampled = SampledPairs(count);
  // A small file has every pair compared once. A larger one is sampled with replacement, so a pair
  // may be drawn twice; a user drawn against itself is not counted and another draw takes its
  // place.
  if (all_pairs <= sampled) {
    for (std::size_t a = 0; a < count; ++a) {
      for (std::size_t b = a + 1; b < count; ++b)
        tally(a, b);
    }
  } else {
    std::uint64_t state = 0x7477696E73696674ull;
    while (pairs_ < sampled) {
      const std::size_t a = NextRandom(state) % count;
      const std::size_t b = NextRandom(state) % count;
      if (a != b) tally(a, b);
    }
  }
  // One is added to both counts so that a level no sampled pair shows stays rare instead of
  // impossible: unseen among 1023 pairs, it gets 1 in 1024, or -10000.
  for (std::size_t field = 0; field < kFieldCount; ++field) {
    for (std::size_t level = 0; level < kMostLevels; ++level)
      log2_chance_[field][level] =
          Log2RatioMilli(std::uint64_t{tally_[field][level]} + 1, std::uint64_t{pairs_} + 1);
  }
}

void LevelWeights::Make(const TwinShares& twin, const ChanceLevels& chance, std::uint32_t users,
                        HolderLog2& log2) {
  log2_users_ = log2.Of(std::max<std::uint32_t>(users, kLeastPopulation));
  for (std::size_t n = 0; n < kFieldCount; ++n) {
    const auto field = static_cast<Field>(n);
    const FieldTable& table = TableOf(field);
    for (Level level = 0; level < table.count; ++level) {
      const USource& u = table[level].u;
      Entry& entry = entries_[n][level];
      entry = {};
      up_to_[n][level] = twin.Log2UpTo(n, level);
      switch (u.kind) {
        case USource::Kind::kNone:
          break;
        case USource::Kind::kHolders:
          entry.by_holders = true;
          entry.feature = static_cast<std::uint8_t>(u.feature);
          entry.swapped_feature = static_cast<std::uint8_t>(SwappedNameFeature(u.feature));
          // Not yet the whole weight: FieldBits later takes off the log of the value's holders. A
          // share of one half among 1024 users gives -1000 + 10000 = 9000 here, and 4 holders
          // bring it to 7000.
          entry.bits = twin.Log2UpTo(n, level) + log2_users_;
          break;
        case USource::Kind::kSample:
          entry.bits = twin.Log2Alone(n, level) - chance.Log2Chance(field, level);
          // A sign of two people never speaks for one.
          if (table[level].kind == LevelKind::kAgainst) entry.bits = std::min(entry.bits, 0);
          break;
      }
    }
  }
}

bool SameFamilyName(const Comparison& comparison) {
  const Level family = comparison[Field::kFamilyName];
  return family == kFamilySame || family == kFamilyFolded;
}

Household HouseholdOf(const Comparison& comparison) {
  if (comparison.swapped || comparison.lone_word != 0) return Household::kNone;
  const bool unrelated = comparison[Field::kFirstName] == kFirstDifferent;
  const bool generation = comparison[Field::kBirthdate] == kGenerationApart;
  // The phone is tried first, and a pair that agrees on it never falls through to the family name,
  // so a pair belongs to one stratum at most. Another suffix marks a generation only here, since
  // SameFamilyName below rejects that level.
  if (Agrees(Field::kPhone, comparison[Field::kPhone])) {
    if (unrelated) return Household::kPhoneUnrelatedNames;
    if (generation || comparison[Field::kFamilyName] == kOtherSuffixes)
      return Household::kPhoneGenerations;
    return Household::kNone;
  }
  if (!SameFamilyName(comparison)) return Household::kNone;
  if (unrelated) return Household::kNameUnrelatedNames;
  if (generation) return Household::kNameGenerations;
  return Household::kNone;
}

namespace {

// Marks the field and the rule only when the weight was really lowered, so a rule that changed
// nothing is not reported.
void Cut(FieldWeights& weights, std::size_t field, MilliBits most, WeightRule rule) {
  if (weights.bits[field] <= most) return;
  weights.bits[field] = most;
  weights.capped |= static_cast<std::uint8_t>(1u << field);
  weights.rules |= static_cast<std::uint8_t>(1u << static_cast<unsigned>(rule));
}

bool SameFoldedNames(const Comparison& comparison) {
  const Level first = comparison[Field::kFirstName];
  return (first == kFirstSame || first == kFirstFolded) && SameFamilyName(comparison);
}

// The two names together weigh no more than the whole name's holders say,
// where four or more hold it: two are the pair itself, and three may be one
// person registered three times.
constexpr std::uint32_t kLeastCommonWholeName = 4;

void CutToWholeName(const Comparison& comparison, std::size_t a, const WeightSources& sources,
                    FieldWeights& weights) {
  if (!SameFoldedNames(comparison)) return;
  const std::uint32_t holders =
      sources.holders.of[static_cast<std::size_t>(Feature::kWholeName)][a];
  if (holders < kLeastCommonWholeName) return;
  const MilliBits whole =
      sources.levels->WholeName(comparison[Field::kFirstName], comparison[Field::kFamilyName]) -
      sources.log2->Of(std::max<std::uint32_t>(holders, 1));
  // The first name keeps its bits and the family name takes the whole cut. With 7000 for the first
  // name, 6000 for the family name and 11000 for the whole, the family name drops to 4000.
  Cut(weights, kFamily, whole - weights.bits[kFirst], WeightRule::kWholeName);
}

void ApplyRules(const Comparison& comparison, std::size_t a, std::size_t b,
                const WeightSources& sources, FieldWeights& weights) {
  CutToWholeName(comparison, a, sources, weights);
  const Level password = comparison[Field::kPassword];
  if (Agrees(Field::kPassword, password) && password != kSamePassword &&
      password != kPasswordCase &&
      (sources.users[a].password_is_own_name || sources.users[b].password_is_own_name)) {
    Cut(weights, kPassword, 0, WeightRule::kOwnNames);
  }
}

}  // namespace

namespace {

// Every field of a household's pair by the stratum's own weights; the
// fields so weighed are marked.
void WeighHousehold(const Comparison& comparison, Household kind,
                    const HouseholdWeights::Stratum& stratum, FieldWeights& weights) {
  const auto key = static_cast<std::size_t>(KeyOf(kind));
  for (std::size_t n = 0; n < kFieldCount; ++n) {
    if (KindOf(n, comparison.levels[n]) == LevelKind::kMissing || !WeighedIn(kind, n)) continue;
    // The key's bits are relative to the file's prior odds, so adding those odds to the total, as
    // for other pairs, brings in the stratum's own odds.
    weights.bits[n] = n == key ? stratum.key_bits : stratum.bits[n][comparison.levels[n]];
    weights.capped |= static_cast<std::uint8_t>(1u << n);
  }
  weights.rules = 1u << static_cast<unsigned>(WeightRule::kHousehold);
  for (const MilliBits bits : weights.bits)
    weights.total += bits;
}

// What field `n` of users `a` and `b` adds, by its level: for a level
// whose u is its value's holders, the fewer the holders the more.
MilliBits FieldBits(const Comparison& comparison, std::size_t n, std::size_t a, std::size_t b,
                    const WeightSources& sources) {
  const LevelWeights::Entry& entry = sources.levels->Of(n, comparison.levels[n]);
  if (!entry.by_holders) return entry.bits;
  // A lone word's holders are those of the family name it agrees with.
  const bool lone_family = comparison.lone_word == 1 && n == kFamily;
  std::uint32_t holding = sources.holders.of[entry.feature][lone_family ? b : a];
  // Crossed names have two holder counts and the more common one decides: 4 and 16 holders take
  // off 4000, not 2000.
  if (comparison.swapped && entry.swapped_feature != entry.feature)
    holding = std::max<std::uint32_t>(holding, sources.holders.of[entry.swapped_feature][b]);
  return entry.bits - sources.log2->Of(std::max<std::uint32_t>(holding, 1));
}

}  // namespace

FieldWeights Weigh(const Comparison& comparison, std::size_t a, std::size_t b,
                   const WeightSources& sources) {
  // One object, returned on every path, so that it is built where the
  // caller keeps it rather than copied there.
  FieldWeights weights;
  if (sources.household != nullptr && sources.household->active) {
    const Household kind = HouseholdOf(comparison);
    if (kind != Household::kNone) {
      WeighHousehold(comparison, kind, sources.household->Of(kind), weights);
      // Neither the floor at zero nor the rules below reach a household pair, so an agreement may
      // count against it.
      return weights;
    }
  }
  for (std::size_t n = 0; n < kFieldCount; ++n) {
    weights.bits[n] = FieldBits(comparison, n, a, b, sources);
    // An agreement never weighs less than nothing: a value most users hold
    // says little, not that the two are two people.
    if (KindOf(n, comparison.levels[n]) == LevelKind::kAgree)
      weights.bits[n] = std::max(weights.bits[n], 0);
  }
  // The rules come after the floor, so a cut may leave a field negative, and before the sum, since
  // Cut changes the bits and not the total.
  ApplyRules(comparison, a, b, sources, weights);
  for (const MilliBits bits : weights.bits)
    weights.total += bits;
  return weights;
}

}  // namespace twinsift
