// The file's own model: how often twins show each level (m) and what share
// of all the file's pairs are twins, estimated from its compared pairs as
// the EM of Fellegi and Sunter does, with u held at the file's term
// frequencies and sampled chances (pairs/weights.h).
//
// Each round weighs every compared pair with the current m and takes its
// chance of being a twin from its weight and the prior odds. A field's m is
// then the chance-weighted share of its levels, each pair counted by its
// chance without that field's own bits, so that what a field says is
// learnt from twins it did not pick; kPriorStrength pairs at the table's
// prior shares are added, and a share stays within a factor of kMostDrift
// of the prior. The twins' share is the sum of the chances, with one twin
// pair and 10 * (users - 1) pairs in all added, as a prior of one user in
// kPriorOneIn registered twice; no pair past the candidates is a twin. A
// person with k records makes k(k - 1) / 2 twin pairs, so nothing bounds
// them by the users. A pair the operator
// judged is a known twin (the same) or a known stranger (different), with
// a chance of 1 or 0. The bounds keep the
// estimate from taking a file's look-alikes (strangers alike in every
// field in one way) for its twins, which EM left alone is known to do.
//
// Each household stratum (pairs/weights.h) is estimated beside, up to
// kHouseholdRounds times within each of those rounds, over its own pairs
// alone: its m from their chances (whole, a stratum has few fields to tell
// its classes apart) and kHouseholdPriorStrength pairs at the file's m; its
// u from the chances that they are not twins and kChancePriorStrength pairs
// at the field's chance among random pairs (half of it spread evenly over
// the levels), free to go where the file says (a household shares its
// family name); its share of twins from the chances and
// kChancePriorStrength pairs at the first round's share. A stratum's two
// classes look alike to EM until something tells them apart, so the first
// round takes every household pair's chance from the file's own ratio
// instead: the twins among the pairs whose first names agree at the
// stratum's key (each pair by its chance), and the prior share of twins
// whose first names are unrelated (or who are born a generation apart),
// give the twins expected among the stratum's pairs; the rest are
// households. A file with no households (an identifier in the phone field)
// has about that many household pairs, all twins, and its stratum weighs
// them as the fields apart would.
//
// The threshold is the weight at which a pair's chance is kThresholdOdds to
// 1, a probability of 0.90; the pairs below it can be asked for down to
// the floor.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "pairs/compare/comparisons.h"
#include "pairs/model/weighed_pair.h"
#include "pairs/model/weights.h"

namespace twinsift {

inline constexpr std::uint32_t kPriorOneIn = 20;
inline constexpr std::uint32_t kThresholdOdds = 9;
// The twin's probability at the threshold, in hundredths: 90.
inline constexpr std::uint32_t kThresholdPercent = 100 * kThresholdOdds / (kThresholdOdds + 1);
inline constexpr MilliBits kFloorBelowThreshold = 12000;
inline constexpr int kEstimateRounds = 6;
// The most kept pairs the estimate learns from: of more (a file of users
// who are alike by the block), a fixed stride of them, and every judged
// one, stand for all.
inline constexpr std::size_t kMostEstimatedPairs = std::size_t{1} << 17;
// The rounds of an estimate that starts from one already made.
inline constexpr int kEstimateRoundsAgain = 3;
// A pair judged the same is a twin for certain, in 4096ths.
inline constexpr std::uint32_t kCertain = 4096;
inline constexpr std::uint32_t kHouseholdPriorStrength = 10;
// At most: a stratum's rounds stop where its weights no longer change.
inline constexpr int kHouseholdRounds = 20;
inline constexpr std::uint32_t kChancePriorStrength = 10;

struct PairModel {
  ChanceLevels chance;
  TwinShares twin;
  LevelWeights levels;
  HouseholdWeights household;
  // Worked out as the weights need them, also while the list is written.
  mutable HolderLog2 log2;
  // 1000 * log2 of the odds that a pair of the file's users is a twin,
  // before its fields are seen.
  MilliBits log2_prior_odds = 0;
  // The twin pairs the estimate expects, in 4096ths of a pair.
  std::uint64_t twin_pairs = 0;
  MilliBits threshold = 0;
  MilliBits floor = 0;
};

// The model before any pair is seen: prior m, chances sampled from `users`.
void StartModel(std::span<const PairFields> users, PairModel& model);

// Estimates m and the twins' share from `pairs`, and weighs them with it.
void EstimateModel(std::span<ComparedPair> pairs, std::size_t users, const WeightSources& sources,
                   PairModel& model, int rounds = kEstimateRounds);

// A field's m from the pairs' chances.
class TwinShareTally {
 public:
  // One pair: `log2_prior_odds` and its weights give its chance, unless the
  // operator judged it.
  void Add(const Comparison& comparison, const FieldWeights& weights, MilliBits log2_prior_odds,
           Judged judged = Judged::kNot);
  ShareTable Shares(const ShareTable& prior) const;

  static constexpr std::uint32_t kPriorStrength = 40;
  // How far a learnt share may stray from the prior, up or down.
  static constexpr std::uint32_t kMostDrift = 4;

 private:
  // In 4096ths of a pair.
  std::array<std::array<std::uint64_t, kMostLevels>, kFieldCount> tally_{};
};

// The household stratum's m, u and share of twins from its pairs' chances.
class HouseholdTally {
 public:
  // One household pair; `fixed_chance`, if any, is its chance unless the
  // operator judged it.
  void Add(const Comparison& comparison, Field key, const FieldWeights& weights,
           MilliBits log2_prior_odds, Judged judged, std::optional<std::uint32_t> fixed_chance);
  // The stratum's weights, from the file's m (`twin_shares`), the chances
  // of random pairs and the first round's chance of a twin (in 4096ths)
  // as priors.
  void Make(const ShareTable& twin_shares, const ChanceLevels& chance, Field key,
            std::uint32_t prior_chance, MilliBits log2_prior_odds,
            HouseholdWeights::Stratum& household) const;
  // The stratum's twins, in 4096ths of a pair.
  std::uint64_t Twins() const { return twins_; }

 private:
  // In 4096ths of a pair: as twins, as others.
  std::array<std::array<std::uint64_t, kMostLevels>, kFieldCount> twin_{};
  std::array<std::array<std::uint64_t, kMostLevels>, kFieldCount> other_{};
  std::uint64_t twins_ = 0;
  std::uint64_t pairs_ = 0;
};

// Each stratum's chance of a twin in the first round, in 4096ths, from the
// pairs weighed as the model stands and the pairs `in_stratum`.
std::array<std::uint32_t, kHouseholdKinds> FirstRoundChances(
    std::span<const ComparedPair> pairs, const std::array<std::size_t, kHouseholdKinds>& in_stratum,
    const WeightSources& sources, MilliBits log2_prior_odds);

// 1000 * log2 of the prior odds, for `twin_pairs` (in 4096ths) expected
// among the pairs of `users`.
MilliBits Log2PriorOdds(std::uint64_t twin_pairs, std::size_t users);

// A pair's probability of being a twin, in ten-thousandths, rounded down.
std::uint32_t TwinProbability(MilliBits total, const PairModel& model);

}  // namespace twinsift
