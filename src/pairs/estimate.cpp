#include "pairs/estimate.h"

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

void EstimateModel(std::span<ComparedPair> pairs, std::size_t users, const WeightSources& sources,
                   PairModel& model) {
  const ShareTable prior = PriorShares();
  for (int round = 0; round < kEstimateRounds; ++round) {
    TwinShareTally tally;
    std::uint64_t twin_pairs = 0;
    for (ComparedPair& pair : pairs) {
      const FieldWeights weights = Weigh(pair.comparison, pair.a, pair.b, sources);
      pair.total = weights.total;
      tally.Add(pair.comparison, weights, model.log2_prior_odds, pair.judged);
      twin_pairs += ChanceOf(pair.judged, weights.total + model.log2_prior_odds);
    }
    model.twin = TwinShares(tally.Shares(prior));
    // Twin pairs, each of two users, number at most half the users: more
    // would be look-alikes, not twins.
    model.twin_pairs = std::min<std::uint64_t>(twin_pairs, std::uint64_t{users} * 2048);
    model.log2_prior_odds = Log2PriorOdds(model.twin_pairs, users);
    MakeLevels(users, model);
  }
  for (ComparedPair& pair : pairs)
    pair.total = Weigh(pair.comparison, pair.a, pair.b, sources).total;
  SetThreshold(model);
}

std::uint32_t TwinProbability(MilliBits total, const PairModel& model) {
  return ChanceIn10000ths(total + model.log2_prior_odds);
}

}  // namespace twinsift
