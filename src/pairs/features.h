// The values of a user that other users may share: each word of the name,
// as stored, folded and as sound, the phone's text, number and last seven
// digits, the birthdate, the password as stored, upper-cased and as sound,
// the whole name folded, and every check's match key. How many users share
// a value weighs an agreement on it; sharing some of them makes two users
// worth comparing at all.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "app/checks.h"
#include "pairs/fields.h"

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
  // Then one feature per check of the check table: its match key.
  kFirstCheckKey,
};
inline constexpr std::size_t kFieldFeatureCount = static_cast<std::size_t>(Feature::kFirstCheckKey);
inline constexpr std::size_t kFeatureCount = kFieldFeatureCount + kCheckCount;

// A user as the features see it: the compared fields and the check keys.
struct FeatureSource {
  const PairFields& fields;
  const std::array<std::int32_t, kCheckCount>& check_keys;
};

// The value of `feature` for the user, as 32 bits (texts hashed), or none
// where the field is empty: no value is shared by the users who have none.
std::optional<std::uint32_t> FeatureValue(Feature feature, const FeatureSource& user);

// The features whose shared values open comparisons: every check's key,
// the phone's number and last seven digits, the folded whole name, the
// password as stored and the birthdate.
constexpr bool OpensComparisons(Feature feature) {
  switch (feature) {
    case Feature::kPhoneNumber:
    case Feature::kLastSeven:
    case Feature::kWholeName:
    case Feature::kPassword:
    case Feature::kBirthdate:
      return true;
    default:
      return static_cast<std::size_t>(feature) >= kFieldFeatureCount;
  }
}

}  // namespace twinsift
