// The values of a user that other users may share: each word of the name,
// as stored, folded and as sound, the phone's text, number and last seven
// digits, the birthdate, the password as stored, upper-cased and as sound,
// the whole name folded, the whole user and the user but for one field,
// and every check's match key. How many users share
// a value weighs an agreement on it; sharing some of them makes two users
// worth comparing at all.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "checks/checks.h"
#include "pairs/compare/fields.h"

namespace twinsift {

enum class Feature : std::uint8_t {
  kFirstStored,
  kFirstFolded,
  kFirstSound,
  kFamilyStored,
  kFamilyFolded,
  kFamilySound,
  kPhoneText,
  kPhoneNumber,
  kLastSeven,
  kBirthdate,
  kPassword,
  kPasswordUpper,
  kPasswordSound,
  // The folded first and family names in alphabetical order, so that a
  // swapped name shares it.
  kWholeName,
  // Every compared field as stored: users who share it are identical.
  kWholeUser,
  // Every compared field as stored but the names, the phone, the
  // birthdate or the password: users who agree on all else.
  kAllButNames,
  kAllButPhone,
  kAllButBirthdate,
  kAllButPassword,
  // Then one feature per check of the check table: its match key.
  kFirstCheckKey,
};
inline constexpr std::size_t kFieldFeatureCount = static_cast<std::size_t>(Feature::kFirstCheckKey);
inline constexpr std::size_t kFeatureCount = kFieldFeatureCount + kCheckCount;

// Where the value of a name's feature lies when the names are taken
// swapped: a first name's in the other's family name, and the other way
// round; every other feature where it was.
constexpr Feature SwappedNameFeature(Feature feature) {
  switch (feature) {
    case Feature::kFirstStored:
      return Feature::kFamilyStored;
    case Feature::kFirstFolded:
      return Feature::kFamilyFolded;
    case Feature::kFirstSound:
      return Feature::kFamilySound;
    case Feature::kFamilyStored:
      return Feature::kFirstStored;
    case Feature::kFamilyFolded:
      return Feature::kFirstFolded;
    case Feature::kFamilySound:
      return Feature::kFirstSound;
    default:
      return feature;
  }
}

constexpr bool SwappingTwiceGivesBack() {
  for (std::size_t n = 0; n < kFieldFeatureCount; ++n) {
    const auto feature = static_cast<Feature>(n);
    if (SwappedNameFeature(SwappedNameFeature(feature)) != feature) return false;
  }
  return true;
}
static_assert(SwappingTwiceGivesBack(), "a swapped name's feature swapped back is itself");

// The fields a value of an all-but feature leaves out.
enum class FieldGroup : std::uint8_t { kNames, kPhone, kBirthdate, kPassword };

// The field group an all-but feature leaves out, if it is one.
constexpr std::optional<FieldGroup> LeftOutBy(Feature feature) {
  switch (feature) {
    case Feature::kAllButNames:
      return FieldGroup::kNames;
    case Feature::kAllButPhone:
      return FieldGroup::kPhone;
    case Feature::kAllButBirthdate:
      return FieldGroup::kBirthdate;
    case Feature::kAllButPassword:
      return FieldGroup::kPassword;
    default:
      return std::nullopt;
  }
}

// True when `a` and `b` hold the same stored texts in every compared field
// but those of `left_out` (none: in every one).
bool AgreeOnAllBut(const PairFields& a, const PairFields& b, std::optional<FieldGroup> left_out);

// A user as the features see it: the compared fields and the check keys.
struct FeatureSource {
  const PairFields& fields;
  const std::array<std::int32_t, kCheckCount>& check_keys;
};

// How many users hold each feature's value, per user (0: none).
struct HolderCounts {
  std::span<const std::uint16_t> of[kFeatureCount];
};

// The value of `feature` for the user, as 32 bits (texts hashed), or none
// where the field is empty or the user blank: no value is shared by the
// users who have none.
std::optional<std::uint32_t> FeatureValue(Feature feature, const FeatureSource& user);

// The features whose shared values open comparisons: every check's key,
// the phone's number and last seven digits, the folded whole name, the
// password as stored and the birthdate, each while its value is held by
// few enough users; and the all-but features, whatever their holders.
constexpr bool OpensComparisons(Feature feature) {
  switch (feature) {
    case Feature::kPhoneNumber:
    case Feature::kLastSeven:
    case Feature::kWholeName:
    case Feature::kPassword:
    case Feature::kBirthdate:
      return true;
    default:
      return LeftOutBy(feature).has_value() ||
             static_cast<std::size_t>(feature) >= kFieldFeatureCount;
  }
}

}  // namespace twinsift
