// What each level of each field says: log2(m / u) bits, a missing field 0.
//
// m is how often the same person, registered twice, shows that level:
// estimated from the file's own likely twins, starting from the shares in
// kPriorTwinShares. u is how often the level happens by chance in
// this file: for the levels at which both users hold one value (the same
// name, the same number, the same birthdate, the same sound...), the share
// of the file's users who hold that value, so that a rare value says more
// than a common one; for the others (a short form, one edit, near,
// different), the share of random pairs of this file's users at that level.
//
// A household is not a twin: where the phone agrees and the first names
// differ (compared as they stand, not swapped), the phone and an agreeing
// password add at most kHouseholdBits each. First names one edit apart or
// alike in sound count as different here when the birthdates differ too:
// Mark and Mary at one number are two people.
//
// Weights are in thousandths of a bit, integers: the same on every
// processor.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "pairs/features.h"
#include "pairs/levels.h"
#include "util/log2.h"

namespace twinsift {

using MilliBits = std::int32_t;

inline constexpr MilliBits kHouseholdBits = 1000;

// m in thousandths, per field and level; 0 where the field has no such level.
using TwinShareTable = std::array<std::array<std::uint16_t, kLevelCount>, kFieldCount>;
extern const TwinShareTable kPriorTwinShares;

// m as the weights use it: 1000 * log2 of each level's share, alone, and
// added to the stricter levels' shares for the levels where both hold one
// value (a twin holding one value with the other at this level or any
// stricter one: the same name is also the same folded name).
class TwinShares {
 public:
  // All zero until made from a table.
  constexpr TwinShares() = default;
  explicit TwinShares(const TwinShareTable& shares);
  MilliBits Log2Alone(std::size_t field, Level level) const {
    return alone_[field][static_cast<std::size_t>(level)];
  }
  MilliBits Log2UpTo(std::size_t field, Level level) const {
    return up_to_[field][static_cast<std::size_t>(level)];
  }

 private:
  std::array<std::array<MilliBits, kLevelCount>, kFieldCount> alone_{};
  std::array<std::array<MilliBits, kLevelCount>, kFieldCount> up_to_{};
};

// The file's own m: for each field, the levels of the pairs that reach
// `sure_from` even without that field's bits, so that what a field says is
// learnt from twins it did not pick, added to kPriorStrength pairs of the
// prior shares. Missing fields are not counted.
class TwinShareTally {
 public:
  void Add(const Comparison& comparison, const struct FieldWeights& weights, MilliBits sure_from);
  TwinShareTable Shares(const TwinShareTable& prior = kPriorTwinShares) const;

  static constexpr std::uint32_t kPriorStrength = 40;

 private:
  std::array<std::array<std::uint32_t, kLevelCount>, kFieldCount> tally_{};
};

// How many users hold each feature's value, per user (0: none).
struct HolderCounts {
  std::span<const std::uint16_t> of[kFeatureCount];
};

// The chance levels, from random pairs of the file's users.
class ChanceLevels {
 public:
  // Tallies the levels of up to kSampledPairs pairs of `users` (all of
  // them when there are no more), chosen by a fixed sequence.
  void Sample(std::span<const PairFields> users);
  // 1000 * log2 of the chance of `level` in `field` (negative), counted
  // with one more pair at that level, so that a level never seen is rare,
  // not impossible.
  MilliBits Log2Chance(Field field, Level level) const {
    return log2_chance_[static_cast<std::size_t>(field)][static_cast<std::size_t>(level)];
  }

  static constexpr std::uint32_t kSampledPairs = 1u << 15;

 private:
  std::array<std::array<std::uint32_t, kLevelCount>, kFieldCount> tally_{};
  std::array<std::array<MilliBits, kLevelCount>, kFieldCount> log2_chance_{};
  std::uint32_t pairs_ = 0;
};

// 1000 * log2(n) for the numbers of holders, each worked out once.
class HolderLog2 {
 public:
  // Forgets nothing it knew, but makes it ready for use.
  void Reset() { known_.fill(kUnknown); }
  MilliBits Of(std::uint32_t holders) {
    MilliBits& known = known_[holders & 0xFFFF];
    if (known == kUnknown) known = Log2Milli(holders);
    return known;
  }

 private:
  static constexpr MilliBits kUnknown = -1;
  std::array<MilliBits, 65536> known_{};
};

// What each level of each field adds, as far as it is known before the
// pair: the whole weight of a chance level; for a level where both hold
// one value, log2(m) + log2(users), from which log2(holders) goes.
class LevelWeights {
 public:
  void Make(const TwinShares& twin, const ChanceLevels& chance, std::uint32_t users,
            HolderLog2& log2);

  struct Entry {
    MilliBits bits = 0;
    bool by_holders = false;
    std::uint8_t feature = 0;          // whose holders count
    std::uint8_t swapped_feature = 0;  // the other's, where names were swapped
  };
  const Entry& Of(std::size_t field, Level level) const {
    return entries_[field][static_cast<std::size_t>(level)];
  }

 private:
  std::array<std::array<Entry, kLevelCount>, kFieldCount> entries_{};
};
struct FieldWeights {
  std::array<MilliBits, kFieldCount> bits{};
  MilliBits total = 0;
  // The fields whose bits the household rule cut, one bit per field.
  std::uint8_t capped = 0;
  bool Capped(std::size_t field) const { return (capped >> field & 1u) != 0; }
};

// What a pair's weights are worked out from, beside its comparison.
struct WeightSources {
  HolderCounts holders;
  const LevelWeights* levels = nullptr;
  HolderLog2* log2 = nullptr;
};

bool LooksLikeHousehold(const Comparison& comparison);

// The weights of one pair: users `a` and `b` (indexes), compared.
FieldWeights Weigh(const Comparison& comparison, std::size_t a, std::size_t b,
                   const WeightSources& sources);

}  // namespace twinsift
