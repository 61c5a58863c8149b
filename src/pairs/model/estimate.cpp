#include "pairs/model/estimate.h"

#include <algorithm>

#include "util/log2.h"
#include "util/odds.h"

namespace twinsift {
namespace {

void SetThreshold(PairModel& model) {
  model.threshold = Log2Milli(kThresholdOdds) - model.log2_prior_odds;
  model.floor = model.threshold - kFloorBelowThreshold;
}

void MakeLevels(std::size_t users, PairModel& model) {
  model.levels.Make(model.twin, model.chance, static_cast<std::uint32_t>(users), model.log2);
}

}  // namespace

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

// The pairs whose first names agree and which share the key of the
// strata keyed by `key`, outside every stratum: mostly twins.
bool NamesAgreeAtKey(const Comparison& comparison, Field key) {
  if (comparison.swapped || HouseholdOf(comparison) != Household::kNone) return false;
  if (!Agrees(Field::kFirstName, comparison[Field::kFirstName])) return false;
  const bool phone = Agrees(Field::kPhone, comparison[Field::kPhone]);
  if (key == Field::kPhone) return phone;
  return !phone && SameFamilyName(comparison);
}

// The prior shares of twins at the levels a stratum is entered by, and at
// the field's other levels: unrelated first names against agreeing ones; a
// generation against the other birthdates.
std::pair<std::uint64_t, std::uint64_t> EntryShares(Household kind) {
  const bool names = !ByGenerations(kind);
  const Field field = names ? Field::kFirstName : Field::kBirthdate;
  const FieldTable& table = TableOf(field);
  std::uint64_t entry = 0;
  std::uint64_t other = 0;
  for (Level level = 0; level < table.count; ++level) {
    const LevelKind level_kind = table[level].kind;
    if (level_kind == LevelKind::kMissing) continue;
    const bool enters =
        names ? level_kind == LevelKind::kDiffer : level_kind == LevelKind::kAgainst;
    const bool counts = !names || level_kind == LevelKind::kAgree;
    if (enters) {
      entry += table[level].prior_m;
    } else if (counts) {
      other += table[level].prior_m;
    }
  }
  return {entry, other};
}

}  // namespace

std::array<std::uint32_t, kHouseholdKinds> FirstRoundChances(
    std::span<const ComparedPair> pairs, const std::array<std::size_t, kHouseholdKinds>& in_stratum,
    const WeightSources& sources, MilliBits log2_prior_odds) {
  // The twins among the pairs whose names agree at each key, in 4096ths:
  // many strangers share a common whole name.
  std::uint64_t at_phone = 0;
  std::uint64_t at_name = 0;
  const auto chance = [&](const ComparedPair& pair) -> std::uint64_t {
    const MilliBits total = Weigh(pair.comparison, pair.a, pair.b, sources).total;
    return ChanceOf(pair.judged, total + log2_prior_odds);
  };
  for (const ComparedPair& pair : pairs) {
    if (NamesAgreeAtKey(pair.comparison, Field::kPhone)) at_phone += chance(pair);
    if (NamesAgreeAtKey(pair.comparison, Field::kFamilyName)) at_name += chance(pair);
  }
  std::array<std::uint32_t, kHouseholdKinds> chances{};
  for (std::size_t n = 0; n < kHouseholdKinds; ++n) {
    const auto kind = static_cast<Household>(n + 1);
    const auto [entry, other] = EntryShares(kind);
    if (in_stratum[n] == 0 || other == 0) continue;
    const std::uint64_t agreeing = KeyOf(kind) == Field::kPhone ? at_phone : at_name;
    const std::uint64_t expected = agreeing * entry / other;
    chances[n] = static_cast<std::uint32_t>(
        std::min<std::uint64_t>(expected / in_stratum[n], kCertain * 9 / 10));
  }
  return chances;
}

void HouseholdTally::Add(const Comparison& comparison, Field key, const FieldWeights& weights,
                         MilliBits log2_prior_odds, Judged judged,
                         std::optional<std::uint32_t> fixed_chance) {
  const auto chance = [&](MilliBits log2_odds) {
    return fixed_chance && judged == Judged::kNot ? *fixed_chance : ChanceOf(judged, log2_odds);
  };
  const std::uint32_t twin = chance(weights.total + log2_prior_odds);
  for (std::size_t field = 0; field < kFieldCount; ++field) {
    const Level level = comparison.levels[field];
    if (field == static_cast<std::size_t>(key) || KindOf(field, level) == LevelKind::kMissing)
      continue;
    twin_[field][level] += twin;
    other_[field][level] += kCertain - twin;
  }
  twins_ += twin;
  pairs_ += kCertain;
}

namespace {

// Shares in millionths of each level that has a prior, from a tally and
// `strength` pairs at the prior's shares.
std::array<std::uint64_t, kMostLevels> BlendedShares(
    std::size_t field, const std::array<std::uint64_t, kMostLevels>& tally,
    const std::array<std::uint64_t, kMostLevels>& prior, std::uint32_t strength) {
  std::uint64_t counted = 0;
  std::uint64_t prior_total = 0;
  for (Level level = 0; level < TableOf(field).count; ++level) {
    if (KindOf(field, level) == LevelKind::kMissing) continue;
    counted += tally[level];
    prior_total += prior[level];
  }
  std::array<std::uint64_t, kMostLevels> shares{};
  const std::uint64_t pseudo = std::uint64_t{strength} * kCertain;
  for (Level level = 0; level < TableOf(field).count; ++level) {
    if (KindOf(field, level) == LevelKind::kMissing || prior_total == 0) continue;
    // The prior's pairs at this level, in 4096ths, then the share.
    const std::uint64_t prior_pairs = pseudo * prior[level] / prior_total;
    shares[level] = std::max<std::uint64_t>(
        (tally[level] + prior_pairs) * 1000000 / std::max<std::uint64_t>(counted + pseudo, 1), 1);
  }
  return shares;
}

}  // namespace

void HouseholdTally::Make(const ShareTable& twin_shares, const ChanceLevels& chance, Field key,
                          std::uint32_t prior_chance, MilliBits log2_prior_odds,
                          HouseholdWeights::Stratum& household) const {
  for (std::size_t field = 0; field < kFieldCount; ++field) {
    if (field == static_cast<std::size_t>(key)) continue;
    std::array<std::uint64_t, kMostLevels> m_prior{};
    std::array<std::uint64_t, kMostLevels> u_prior{};
    // The u prior: random pairs' chances, half of them spread evenly over
    // the field's levels, since a level rare among random pairs may not be
    // rare among a stratum's pairs.
    std::uint64_t chance_total = 0;
    std::uint64_t levels = 0;
    for (Level level = 0; level < TableOf(field).count; ++level) {
      if (KindOf(field, level) == LevelKind::kMissing) continue;
      chance_total += chance.PairsAt(field, level);
      ++levels;
    }
    for (Level level = 0; level < TableOf(field).count; ++level) {
      m_prior[level] = twin_shares[field][level];
      u_prior[level] =
          chance.PairsAt(field, level) + chance_total / std::max<std::uint64_t>(levels, 1);
    }
    const auto m = BlendedShares(field, twin_[field], m_prior, kHouseholdPriorStrength);
    const auto u = BlendedShares(field, other_[field], u_prior, kChancePriorStrength);
    for (Level level = 0; level < TableOf(field).count; ++level)
      household.bits[field][level] = u[level] == 0 ? 0 : Log2RatioMilli(m[level], u[level]);
  }
  // kChancePriorStrength pairs at the first round's share, and a 4096th
  // either way, so that neither class is ever certain.
  const std::uint64_t prior_twins = std::uint64_t{kChancePriorStrength} * prior_chance;
  const std::uint64_t prior_others =
      std::uint64_t{kChancePriorStrength} * (kCertain - prior_chance);
  household.key_bits =
      Log2RatioMilli(twins_ + prior_twins + 1, pairs_ - twins_ + prior_others + 1) -
      log2_prior_odds;
}

void TwinShareTally::Add(const Comparison& comparison, const FieldWeights& weights,
                         MilliBits log2_prior_odds, Judged judged) {
  for (std::size_t field = 0; field < kFieldCount; ++field) {
    const Level level = comparison.levels[field];
    if (KindOf(field, level) == LevelKind::kMissing) continue;
    tally_[field][level] += ChanceOf(judged, weights.total - weights.bits[field] + log2_prior_odds);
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
      if (prior[field][level] == 0) continue;
      const std::uint64_t share =
          (tally_[field][level] * 1000000 + kPrior * prior[field][level] + (pairs + kPrior) / 2) /
          (pairs + kPrior);
      // Within a factor of kMostDrift of the prior, so that a file's own
      // look-alikes (strangers alike in every field in one way) cannot
      // take the place of its twins.
      const std::uint64_t least = std::max<std::uint64_t>(prior[field][level] / kMostDrift, 1);
      const std::uint64_t most = std::uint64_t{prior[field][level]} * kMostDrift;
      shares[field][level] = static_cast<std::uint32_t>(std::clamp(share, least, most));
    }
  }
  return shares;
}

namespace {

// A household stratum's rounds, within one round of the file's model: the
// stratum is small and its weights cheap, and its twins, a small share at
// first, take many rounds to be found; the rounds stop where its weights
// no longer change. Returns the stratum's twins, in 4096ths.
std::uint64_t EstimateStratum(std::span<ComparedPair> pairs, std::span<const std::uint32_t> members,
                              Field key, const WeightSources& sources, const ShareTable& shares,
                              std::optional<std::uint32_t> first_chance, std::uint32_t prior_chance,
                              HouseholdWeights::Stratum& stratum, const PairModel& model) {
  HouseholdTally tally;
  for (int round = 0; round < kHouseholdRounds; ++round) {
    tally = {};
    for (const std::uint32_t n : members) {
      ComparedPair& pair = pairs[n];
      const FieldWeights weights = Weigh(pair.comparison, pair.a, pair.b, sources);
      pair.total = weights.total;
      tally.Add(pair.comparison, key, weights, model.log2_prior_odds, pair.judged,
                round == 0 ? first_chance : std::nullopt);
    }
    const HouseholdWeights::Stratum before = stratum;
    tally.Make(shares, model.chance, key, prior_chance, model.log2_prior_odds, stratum);
    if (stratum == before) break;
  }
  return tally.Twins();
}

}  // namespace

namespace {

// The rounds of the estimate over `pairs`, which stand for `pairs_in_all`:
// the twins they hold are counted for all of them.
void EstimateRounds(std::span<ComparedPair> pairs, std::uint64_t pairs_in_all, std::size_t users,
                    const WeightSources& sources, PairModel& model, int rounds) {
  const ShareTable prior = PriorShares();
  std::array<std::vector<std::uint32_t>, kHouseholdKinds> members;
  for (std::size_t n = 0; n < pairs.size(); ++n) {
    const Household kind = HouseholdOf(pairs[n].comparison);
    if (kind != Household::kNone)
      members[static_cast<std::size_t>(kind) - 1].push_back(static_cast<std::uint32_t>(n));
  }
  std::array<std::size_t, kHouseholdKinds> in_stratum{};
  for (std::size_t n = 0; n < kHouseholdKinds; ++n)
    in_stratum[n] = members[n].size();
  const std::array<std::uint32_t, kHouseholdKinds> first_chances =
      FirstRoundChances(pairs, in_stratum, sources, model.log2_prior_odds);
  // From its first round on, a stratum weighs its pairs.
  model.household.active = true;
  for (int round = 0; round < rounds; ++round) {
    TwinShareTally tally;
    std::uint64_t twin_pairs = 0;
    for (ComparedPair& pair : pairs) {
      if (HouseholdOf(pair.comparison) != Household::kNone) continue;
      const FieldWeights weights = Weigh(pair.comparison, pair.a, pair.b, sources);
      pair.total = weights.total;
      tally.Add(pair.comparison, weights, model.log2_prior_odds, pair.judged);
      twin_pairs += ChanceOf(pair.judged, weights.total + model.log2_prior_odds);
    }
    const ShareTable shares = tally.Shares(prior);
    model.twin = TwinShares(shares);
    for (std::size_t n = 0; n < kHouseholdKinds; ++n) {
      const std::optional<std::uint32_t> first =
          round == 0 ? std::optional{first_chances[n]} : std::nullopt;
      twin_pairs +=
          EstimateStratum(pairs, members[n], KeyOf(static_cast<Household>(n + 1)), sources, shares,
                          first, first_chances[n], model.household.strata[n], model);
    }
    const MilliBits stratum_prior_odds = model.log2_prior_odds;
    if (pairs_in_all > pairs.size()) twin_pairs = twin_pairs * pairs_in_all / pairs.size();
    model.twin_pairs = twin_pairs;
    model.log2_prior_odds = Log2PriorOdds(model.twin_pairs, users);
    // A key's bits are the stratum's odds less the file's prior odds.
    for (HouseholdWeights::Stratum& stratum : model.household.strata)
      stratum.key_bits += stratum_prior_odds - model.log2_prior_odds;
    MakeLevels(users, model);
  }
}

}  // namespace

void EstimateModel(std::span<ComparedPair> pairs, std::size_t users, const WeightSources& sources,
                   PairModel& model, int rounds) {
  if (pairs.size() <= kMostEstimatedPairs) {
    EstimateRounds(pairs, pairs.size(), users, sources, model, rounds);
  } else {
    // Every pair the operator judged, and of the others one in `stride`
    // in the order they stand, moved to the front: the pairs' order means
    // nothing until the list is put in order.
    const std::size_t stride = (pairs.size() + kMostEstimatedPairs - 1) / kMostEstimatedPairs;
    std::size_t sampled = 0;
    for (std::size_t n = 0; n < pairs.size(); ++n) {
      if (n % stride == 0 || pairs[n].judged != Judged::kNot) std::swap(pairs[sampled++], pairs[n]);
    }
    EstimateRounds(pairs.first(sampled), pairs.size(), users, sources, model, rounds);
  }
  for (ComparedPair& pair : pairs)
    pair.total = Weigh(pair.comparison, pair.a, pair.b, sources).total;
  SetThreshold(model);
}

std::uint32_t TwinProbability(MilliBits total, const PairModel& model) {
  return ChanceIn10000ths(total + model.log2_prior_odds);
}

}  // namespace twinsift
