/*
 * Fits the pair model to the users' own pairs by repeated weighing and counting. StartModel must
 * come first: it fills the model from the prior shares and a sample of chance agreements, so that
 * the first round has something to weigh with. Each round of EstimateModel turns a pair's weight
 * into a chance of being twins, in 4096ths, and adds that chance to tallies, household pairs apart
 * from the rest. The tallies, blended with the priors, then become the next round's shares, prior
 * odds and household weights. Thresholds are set last, from the final prior odds.
 */
#include "pairs/estimate.h"

#include <algorithm>

#include "util/log2.h"
#include "util/odds.h"

namespace twinsift {
namespace {

// The threshold applies to a pair's total weight without the prior odds, so these are taken off
// here: with 3000 for the threshold odds and prior odds of -12000, a total must reach 15000. It
// has to be set again whenever log2_prior_odds changes.
void SetThreshold(PairModel& model) {
  model.threshold = Log2Milli(kThresholdOdds) - model.log2_prior_odds;
  model.floor = model.threshold - kFloorBelowThreshold;
}

// Built from the twin and chance shares, so it is called again after model.twin changes.
void MakeLevels(std::size_t users, PairModel& model) {
  model.levels.Make(model.twin, model.chance, static_cast<std::uint32_t>(users), model.log2);
}

}  // namespace

// Takes twin_pairs in 4096ths of a pair. At least two users and one extra twin pair are assumed,
// and the other side of the ratio is kept at 1 or more, so neither side is zero. Two users and no
// twins give 11 pairs in all, one of them a twin: odds of 1 to 10.
MilliBits Log2PriorOdds(std::uint64_t twin_pairs, std::size_t users) {
  const std::uint64_t n = std::max<std::size_t>(users, 2);
  const std::uint64_t all_pairs = (n * (n - 1) / 2 + 10 * (n - 1)) * 4096;
  const std::uint64_t twins = twin_pairs + 4096;
  return Log2RatioMilli(twins, all_pairs - std::min(twins, all_pairs - 1));
}

void StartModel(std::span<const PairFields> users, PairModel& model) {
  model.twin = TwinShares(PriorShares());
  model.household = {};
  model.chance.Sample(users);
  model.log2.Reset();
  MakeLevels(users.size(), model);
  // One user in kPriorOneIn registered twice: users / kPriorOneIn twin
  // pairs.
  model.twin_pairs = std::uint64_t{users.size()} * 4096 / kPriorOneIn;
  // twin_pairs is multiplied by 4096 before the division, so fewer users than kPriorOneIn still
  // give a fraction of a pair.
  model.log2_prior_odds = Log2PriorOdds(model.twin_pairs, users.size());
  SetThreshold(model);
}

namespace {

// A judged pair is a known twin or a known stranger.
std::uint32_t ChanceOf(Judged judged, MilliBits log2_odds) {
  switch (judged) {
    case Judged::kSame:
      return kCertain;
    case Judged::kDifferent:
      return 0;
    case Judged::kNot:
      break;
  }
  return ChanceIn4096ths(log2_odds);
}

}  // namespace

namespace {

constexpr std::size_t kPhone = static_cast<std::size_t>(Field::kPhone);
constexpr std::size_t kFirst = static_cast<std::size_t>(Field::kFirstName);

// A swapped comparison holds the first name against the other's family name, so its level says
// nothing here about first names.
bool NamesAgreeAtOnePhone(const Comparison& comparison) {
  return !comparison.swapped && Agrees(Field::kPhone, comparison[Field::kPhone]) &&
         Agrees(Field::kFirstName, comparison[Field::kFirstName]) && !InHousehold(comparison);
}

// The first round's chance of a household pair, in 4096ths: the twins
// expected among the household pairs, from those whose first names agree
// at one phone and the prior share of twins whose first names are
// unrelated, over the household pairs; at most 0.9.
std::uint32_t FirstRoundHouseholdChance(std::span<const ComparedPair> pairs) {
  std::uint64_t agreeing = 0;
  std::uint64_t household = 0;
  for (const ComparedPair& pair : pairs) {
    agreeing += NamesAgreeAtOnePhone(pair.comparison) ? 1 : 0;
    household += InHousehold(pair.comparison) ? 1 : 0;
  }
  const FieldTable& first = TableOf(kFirst);
  std::uint64_t agree_share = 0;
  std::uint64_t unrelated_share = 0;
  // Only full agreement and plain difference are summed; levels of other kinds count in neither
  // share.
  for (Level level = 0; level < first.count; ++level) {
    if (first[level].kind == LevelKind::kAgree) agree_share += first[level].prior_m;
    if (first[level].kind == LevelKind::kDiffer) unrelated_share += first[level].prior_m;
  }
  // Without household pairs there is nothing to estimate, and both values are divisors below.
  if (household == 0 || agree_share == 0) return 0;
  // With 90 agreeing pairs, an agreeing share of 900000 and an unrelated share of 50000, 5 twins
  // are expected, or 20480; over 10 household pairs that is a chance of 2048, one half.
  const std::uint64_t expected = agreeing * unrelated_share * 4096 / agree_share;
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(expected / household, 4096 * 9 / 10));
}

}  // namespace

// Splits each pair between the twin and the other tally by its chance, so the two parts always add
// up to kCertain. A fixed chance replaces the computed one only for pairs nobody has judged.
void HouseholdTally::Add(const Comparison& comparison, const FieldWeights& weights,
                         MilliBits log2_prior_odds, Judged judged,
                         std::optional<std::uint32_t> fixed_chance) {
  const auto chance = [&](MilliBits log2_odds) {
    return fixed_chance && judged == Judged::kNot ? *fixed_chance : ChanceOf(judged, log2_odds);
  };
  for (std::size_t field = 0; field < kFieldCount; ++field) {
    const Level level = comparison.levels[field];
    if (field == kPhone || KindOf(field, level) == LevelKind::kMissing) continue;
    // The field's own bits are left out, so that a level is credited by the other fields and does
    // not confirm itself. A total of 9000 with 4000 from this field and prior odds of -10000 is
    // counted at -5000, or 1 to 32.
    const std::uint32_t twin = chance(weights.total - weights.bits[field] + log2_prior_odds);
    twin_[field][level] += twin;
    other_[field][level] += kCertain - twin;
  }
  // The pair as a whole is counted with every field's weight included.
  const std::uint32_t twin = chance(weights.total + log2_prior_odds);
  twins_ += twin;
  pairs_ += kCertain;
}

namespace {

// Shares in millionths of each level that has a prior, from a tally and
// `strength` pairs at the prior's shares.
std::array<std::uint64_t, kMostLevels> BlendedShares(
    std::size_t field, const std::array<std::uint64_t, kMostLevels>& tally,
    const std::array<std::uint64_t, kMostLevels>& prior, std::uint32_t strength) {
  // Missing levels stay out of both sums, so the shares are those among pairs where the field is
  // known.
  std::uint64_t counted = 0;
  std::uint64_t prior_total = 0;
  for (Level level = 0; level < TableOf(field).count; ++level) {
    if (KindOf(field, level) == LevelKind::kMissing) continue;
    counted += tally[level];
    prior_total += prior[level];
  }
  // Levels skipped below keep a share of 0, which Make turns into a weight of 0.
  std::array<std::uint64_t, kMostLevels> shares{};
  const std::uint64_t pseudo = std::uint64_t{strength} * kCertain;
  for (Level level = 0; level < TableOf(field).count; ++level) {
    if (KindOf(field, level) == LevelKind::kMissing || prior_total == 0) continue;
    // The prior's pairs at this level, in 4096ths, then the share.
    const std::uint64_t prior_pairs = pseudo * prior[level] / prior_total;
    // With 1 of 10 counted pairs at a level, a prior share of 0.2 and a strength of 10, this is (1
    // + 2) / (10 + 10), or 150000. The floor of one millionth keeps the logarithm's arguments
    // above zero.
    shares[level] = std::max<std::uint64_t>(
        (tally[level] + prior_pairs) * 1000000 / std::max<std::uint64_t>(counted + pseudo, 1), 1);
  }
  return shares;
}

}  // namespace

// Weighs each level by its share among household twins over its share among household strangers.
// The phone gets no weights by level; phone_bits carries what being a household pair says by
// itself.
void HouseholdTally::Make(const ShareTable& twin_shares, const ChanceLevels& chance,
                          std::uint32_t prior_chance, MilliBits log2_prior_odds,
                          HouseholdWeights& household) const {
  household.active = true;
  for (std::size_t field = 0; field < kFieldCount; ++field) {
    if (field == kPhone) continue;
    std::array<std::uint64_t, kMostLevels> m_prior{};
    std::array<std::uint64_t, kMostLevels> u_prior{};
    for (Level level = 0; level < TableOf(field).count; ++level) {
      m_prior[level] = twin_shares[field][level];
      u_prior[level] = chance.PairsAt(field, level);
    }
    const auto m = BlendedShares(field, twin_[field], m_prior, kHouseholdPriorStrength);
    const auto u = BlendedShares(field, other_[field], u_prior, kChancePriorStrength);
    for (Level level = 0; level < TableOf(field).count; ++level)
      household.bits[field][level] = u[level] == 0 ? 0 : Log2RatioMilli(m[level], u[level]);
  }
  // kChancePriorStrength pairs at the first round's share, and a 4096th
  // either way, so that neither class is ever certain.
  const std::uint64_t prior_twins = std::uint64_t{kChancePriorStrength} * prior_chance;
  const std::uint64_t prior_others = std::uint64_t{kChancePriorStrength} * (kCertain - prior_chance);
  // The prior odds are taken off because they are added to every total later. They must therefore
  // be the new round's odds, not those the pairs were tallied with.
  household.phone_bits =
      Log2RatioMilli(twins_ + prior_twins + 1, pairs_ - twins_ + prior_others + 1) - log2_prior_odds;
}

// Counts the twin side only, phone included, each level again by the chance that the other fields
// give.
void TwinShareTally::Add(const Comparison& comparison, const FieldWeights& weights,
                         MilliBits log2_prior_odds, Judged judged) {
  for (std::size_t field = 0; field < kFieldCount; ++field) {
    const Level level = comparison.levels[field];
    if (KindOf(field, level) == LevelKind::kMissing) continue;
    tally_[field][level] +=
        ChanceOf(judged, weights.total - weights.bits[field] + log2_prior_odds);
  }
}

ShareTable TwinShareTally::Shares(const ShareTable& prior) const {
  ShareTable shares{};
  constexpr std::uint64_t kPrior = std::uint64_t{kPriorStrength} * 4096;
  for (std::size_t field = 0; field < kFieldCount; ++field) {
    std::uint64_t pairs = 0;
    for (const std::uint64_t count : tally_[field])
      pairs += count;
    for (std::size_t level = 0; level < kMostLevels; ++level) {
      // A level without a prior keeps a share of 0. It must not reach the clamp, whose lower bound
      // of 1 would exceed its upper bound of 0.
      if (prior[field][level] == 0) continue;
      // Adding half the divisor rounds to the nearest millionth. With nothing counted, the result
      // is the prior share itself.
      const std::uint64_t share =
          (tally_[field][level] * 1000000 + kPrior * prior[field][level] + (pairs + kPrior) / 2) /
          (pairs + kPrior);
      // Within a factor of kMostDrift of the prior, so that a file's own
      // look-alikes (strangers alike in every field in one way) cannot
      // take the place of its twins.
      const std::uint64_t least = std::max<std::uint64_t>(prior[field][level] / kMostDrift, 1);
      const std::uint64_t most = std::uint64_t{prior[field][level]} * kMostDrift;
      // The shares are not rescaled after clamping, so a field's need not add up to a million
      // here.
      shares[field][level] = static_cast<std::uint32_t>(std::clamp(share, least, most));
    }
  }
  return shares;
}

void EstimateModel(std::span<ComparedPair> pairs, std::size_t users, const WeightSources& sources,
                   PairModel& model) {
  // Every round blends with and is clamped to this same prior, so drift cannot build up from round
  // to round.
  const ShareTable prior = PriorShares();
  const std::uint32_t first_round_chance = FirstRoundHouseholdChance(pairs);
  for (int round = 0; round < kEstimateRounds; ++round) {
    TwinShareTally tally;
    HouseholdTally household;
    std::uint64_t twin_pairs = 0;
    // No household weights have been estimated before the first round, so its unjudged household
    // pairs all take one chance.
    const std::optional<std::uint32_t> fixed =
        round == 0 ? std::optional{first_round_chance} : std::nullopt;
    for (ComparedPair& pair : pairs) {
      const FieldWeights weights = Weigh(pair.comparison, pair.a, pair.b, sources);
      pair.total = weights.total;
      // Household pairs stay out of the general tally, so they do not shape the twin shares, but
      // their chances still count towards twin_pairs.
      if (InHousehold(pair.comparison)) {
        household.Add(pair.comparison, weights, model.log2_prior_odds, pair.judged, fixed);
        twin_pairs += fixed && pair.judged == Judged::kNot
                          ? *fixed
                          : ChanceOf(pair.judged, weights.total + model.log2_prior_odds);
        continue;
      }
      tally.Add(pair.comparison, weights, model.log2_prior_odds, pair.judged);
      twin_pairs += ChanceOf(pair.judged, weights.total + model.log2_prior_odds);
    }
    // The order matters: the prior odds need the new twin count, the household weights need the
    // new shares and odds, and the levels need the new twin shares.
    const ShareTable shares = tally.Shares(prior);
    model.twin = TwinShares(shares);
    model.twin_pairs = twin_pairs;
    model.log2_prior_odds = Log2PriorOdds(model.twin_pairs, users);
    household.Make(shares, model.chance, first_round_chance, model.log2_prior_odds,
                   model.household);
    MakeLevels(users, model);
  }
  // The totals stored in the last round were weighed before its update, so they are computed once
  // more to match the final model.
  for (ComparedPair& pair : pairs)
    pair.total = Weigh(pair.comparison, pair.a, pair.b, sources).total;
  SetThreshold(model);
}

// The total leaves out the prior odds, so they are added back here; a total at the threshold gives
// the chance that belongs to kThresholdOdds.
std::uint32_t TwinProbability(MilliBits total, const PairModel& model) {
  return ChanceIn10000ths(total + model.log2_prior_odds);
}

}  // namespace twinsift
