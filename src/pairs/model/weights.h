// What each level of each field says: log2(m / u) bits, a missing field 0.
//
// m is how often the same person, registered twice, shows that level:
// estimated from the file's own pairs (pairs/estimate.h), starting from the
// comparison table's prior shares. u is how often the level happens by
// chance in this file, as the table says for the level: the share of the
// file's users who hold the pair's value (term frequencies), so that a rare
// value says more than a common one; or the share of random pairs of this
// file's users at that level; or no u at all, a fixed weight.
//
// The fields are not independent within a household: its members share a
// phone, a family name and often a password, and some are born on one day.
// So a household's pair (HouseholdOf: one phone or one family name, and
// unrelated first names or a generation apart) is weighed by its stratum
// (HouseholdWeights): each field by log2(m / u) with an m and a u of the
// stratum's own, and its key by the odds that such a pair is one person,
// all learnt from the file's pairs of that kind (pairs/estimate.h).
// Elsewhere the fields are weighed apart, and rules cut what some
// agreements add:
// - own names: a password is its user's own name (with digits, signs,
//   dots, an initial, accents left out, in any case), so where the two
//   agree only in part (not the same, not the same but for case) they add
//   nothing beyond the names' agreement;
// - a whole name: the first and the family name agree, four or more users
//   hold the whole name, and it is commoner than its two words apart say
//   ("IL LUPO", a handle many share): the two add what its holders say.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "pairs/compare/comparisons.h"
#include "pairs/compare/features.h"
#include "util/log2.h"

namespace twinsift {

// m per field and level, in millionths; 0 for a level with no m.
using ShareTable = std::array<std::array<std::uint32_t, kMostLevels>, kFieldCount>;
// The comparison table's prior shares.
ShareTable PriorShares();

// m as the weights use it: 1000 * log2 of each level's share, alone, and
// added to the stricter agreeing levels' shares for the levels where u is
// the share of a value's holders (a twin holding one value with the other
// at this level or any stricter one: the same name is also the same folded
// name).
class TwinShares {
 public:
  // All zero until made from a table.
  constexpr TwinShares() = default;
  explicit TwinShares(const ShareTable& shares);
  MilliBits Log2Alone(std::size_t field, Level level) const { return alone_[field][level]; }
  MilliBits Log2UpTo(std::size_t field, Level level) const { return up_to_[field][level]; }

 private:
  std::array<std::array<MilliBits, kMostLevels>, kFieldCount> alone_{};
  std::array<std::array<MilliBits, kMostLevels>, kFieldCount> up_to_{};
};

// The chance levels, from random pairs of the file's users.
class ChanceLevels {
 public:
  // Tallies the levels of SampledPairs(users.size()) pairs of `users`
  // (all of them when there are no more), chosen by a fixed sequence.
  void Sample(std::span<const PairFields> users);
  // 1000 * log2 of the chance of `level` in `field` (negative), counted
  // with one more pair at that level, so that a level never seen is rare,
  // not impossible.
  MilliBits Log2Chance(Field field, Level level) const {
    return log2_chance_[static_cast<std::size_t>(field)][level];
  }
  // The random pairs at `level` in `field`, and all of them, each counted
  // with one more pair, as Log2Chance counts them.
  std::uint64_t PairsAt(std::size_t field, Level level) const {
    return std::uint64_t{tally_[field][level]} + 1;
  }

  static constexpr std::uint32_t kMostSampledPairs = 1u << 15;
  static constexpr std::uint32_t kLeastSampledPairs = 1u << 12;
  static constexpr std::uint32_t kSampledPerUser = 8;
  // The random pairs a file of `users` is sampled with: eight a user, at
  // least 4096 and at most 32768, so that a small file is not compared
  // more than its own pairs need.
  static constexpr std::uint32_t SampledPairs(std::size_t users) {
    const std::uint64_t scaled = std::uint64_t{kSampledPerUser} * users;
    return static_cast<std::uint32_t>(
        std::clamp<std::uint64_t>(scaled, kLeastSampledPairs, kMostSampledPairs));
  }

 private:
  std::array<std::array<std::uint32_t, kMostLevels>, kFieldCount> tally_{};
  std::array<std::array<MilliBits, kMostLevels>, kFieldCount> log2_chance_{};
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

// A value's share of its holders is reckoned among at least this many
// users: in a smaller file the share says too little, and two users who
// agree on everything would weigh nothing.
inline constexpr std::uint32_t kLeastPopulation = 100;

// What each level of each field adds, as far as it is known before the
// pair: the whole weight of a sampled or fixed level; for a level whose u
// is its value's holders, log2(m) + log2(users), from which log2(holders)
// goes.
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
  const Entry& Of(std::size_t field, Level level) const { return entries_[field][level]; }
  // log2(m) + log2(users) for the two names agreeing together.
  MilliBits WholeName(Level first, Level family) const {
    return up_to_[kFirst][first] + up_to_[kFamily][family] + log2_users_;
  }

 private:
  static constexpr std::size_t kFirst = static_cast<std::size_t>(Field::kFirstName);
  static constexpr std::size_t kFamily = static_cast<std::size_t>(Field::kFamilyName);
  std::array<std::array<Entry, kMostLevels>, kFieldCount> entries_{};
  std::array<std::array<MilliBits, kMostLevels>, kFieldCount> up_to_{};
  MilliBits log2_users_ = 0;
};

// What weighs a pair otherwise than field by field: the household stratum,
// and the rules that cut a pair's weights.
enum class WeightRule : std::uint8_t { kHousehold, kOwnNames, kWholeName };
inline constexpr std::size_t kWeightRuleCount = 3;

// A household's pair, compared as the names stand: its key, the phone
// (agreeing) or else the family name (the same, folded or not), is one,
// and the first names are unrelated (no level of agreement between them),
// or else the birthdates lie a generation apart or the suffixes differ
// (the suffixes only at one phone: a Sr and a Jr have no one family name).
// Each kind is a stratum of its own: siblings and a parent and child
// differ otherwise, and so do those who share a phone and those who share
// only a name.
enum class Household : std::uint8_t {
  kNone,
  kPhoneUnrelatedNames,
  kPhoneGenerations,
  kNameUnrelatedNames,
  kNameGenerations,
};
inline constexpr std::size_t kHouseholdKinds = 4;
Household HouseholdOf(const Comparison& comparison);
// The family names are the same, folded or not: a name-keyed stratum's key.
bool SameFamilyName(const Comparison& comparison);

// The field that a stratum's pairs share.
constexpr Field KeyOf(Household kind) {
  return kind == Household::kPhoneUnrelatedNames || kind == Household::kPhoneGenerations
             ? Field::kPhone
             : Field::kFamilyName;
}
constexpr bool ByGenerations(Household kind) {
  return kind == Household::kPhoneGenerations || kind == Household::kNameGenerations;
}
// The fields a stratum weighs by their levels: not the first name where
// the stratum is of unrelated first names, which its every pair shows.
constexpr bool WeighedIn(Household kind, std::size_t field) {
  return ByGenerations(kind) || field != static_cast<std::size_t>(Field::kFirstName);
}

// How the household strata weigh their pairs: each field but the key by
// its level, and the key by the stratum's share of twins; inactive, a
// household's pair weighs as any other.
struct HouseholdWeights {
  struct Stratum {
    std::array<std::array<MilliBits, kMostLevels>, kFieldCount> bits{};
    // log2 of the odds that the stratum's pair is a twin, less the file's
    // prior odds: what the shared key says of a pair of that kind.
    MilliBits key_bits = 0;
    bool operator==(const Stratum&) const = default;
  };
  bool active = false;
  std::array<Stratum, kHouseholdKinds> strata{};
  Stratum& Of(Household kind) { return strata[static_cast<std::size_t>(kind) - 1]; }
  const Stratum& Of(Household kind) const { return strata[static_cast<std::size_t>(kind) - 1]; }
};

struct FieldWeights {
  std::array<MilliBits, kFieldCount> bits{};
  MilliBits total = 0;
  // The fields whose bits a rule cut, one bit per field, and the rules.
  std::uint8_t capped = 0;
  std::uint8_t rules = 0;
  bool Capped(std::size_t field) const { return (capped >> field & 1u) != 0; }
  bool Applied(WeightRule rule) const { return (rules >> static_cast<unsigned>(rule) & 1u) != 0; }
  bool operator==(const FieldWeights&) const = default;
};

// What a pair's weights are worked out from, beside its comparison.
struct WeightSources {
  std::span<const PairFields> users;
  HolderCounts holders;
  const LevelWeights* levels = nullptr;
  const HouseholdWeights* household = nullptr;
  HolderLog2* log2 = nullptr;
};

// The weights of one pair: users `a` and `b` (indexes), compared.
FieldWeights Weigh(const Comparison& comparison, std::size_t a, std::size_t b,
                   const WeightSources& sources);

}  // namespace twinsift
