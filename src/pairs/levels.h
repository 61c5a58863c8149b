// How far two users agree on each field: a level per field, the first
// that applies, from the fields' texts.
//
//   first name, family name: same, folded (the same letters once accents
//     and case are put aside), short form (an initial, or a prefix of three
//     letters or more, of the other), one edit (one letter changed, added,
//     left out, or two neighbours swapped), sound (the same Soundex code),
//     different, missing
//   phone: same text, same number (the same digits without a country code
//     1, or one the beginning of the other where the field cut it short),
//     last seven (digits), one digit (wrong, or two neighbours swapped),
//     different, missing (fewer than seven digits)
//   birthdate: same, near (a day apart, day and month swapped, the year off
//     by one or by a hundred, one digit of mm-dd-yyyy wrong or two
//     neighbours swapped), different, missing
//   password: same, case (the same but for case), near (one edit apart, or
//     one the other with at most two characters more), sound, different,
//     missing
//
// Names are compared as they stand and swapped (first name against family
// name): "Smith John" and "John Smith" agree swapped.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "pairs/fields.h"

namespace twinsift {

enum class Field : std::uint8_t { kFirstName, kFamilyName, kPhone, kBirthdate, kPassword };
inline constexpr std::size_t kFieldCount = 5;

enum class Level : std::uint8_t {
  kSame,
  kSameText,
  kSameNumber,
  kFolded,
  kCase,
  kShortForm,
  kOneEdit,
  kLastSeven,
  kOneDigit,
  kNear,
  kSound,
  kDifferent,
  kMissing,
};
inline constexpr std::size_t kLevelCount = 13;

// The level's name as the list shows it.
std::string_view LevelName(Level level);
// The field's name as the list shows it.
std::string_view FieldName(Field field);

// True for the levels at which the two fields agree in some way.
constexpr bool Agrees(Level level) {
  return level != Level::kDifferent && level != Level::kMissing;
}

struct Comparison {
  std::array<Level, kFieldCount> levels{};
  // The first name was compared with the other's family name, and the
  // family name with the other's first name.
  bool swapped = false;
  Level operator[](Field field) const { return levels[static_cast<std::size_t>(field)]; }
};

Level CompareNameWords(const NameWord& a, const NameWord& b);
Level ComparePhones(const PairFields& a, const PairFields& b);
Level CompareBirthdates(const PairFields& a, const PairFields& b);
Level ComparePasswords(const PairFields& a, const PairFields& b);

Comparison Compare(const PairFields& a, const PairFields& b);

}  // namespace twinsift
