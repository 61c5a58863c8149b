// How far two users agree on each compared field: one table per field, as
// record-linkage tools describe a comparison, made at build time from
// src/pairs/compare/comparisons.tsv. A field's table is an ordered list of levels,
// each with its label, its test, its prior m and where its u comes from; a
// pair's level is the first whose test holds, and a level is its position in
// its field's list.
//
//   names: same, folded (the same letters once accents and case are put
//     aside), nickname (by the nickname table), short form (an initial, or
//     a beginning of three letters or more, of the other), one edit (one
//     letter changed, added, left out, or two neighbours swapped), sound
//     (the same Soundex code); a family name also "suffix": both names end
//     in a suffix and the two differ (Sr and Jr), and "short edit": one
//     edit between names of at most three letters, which strangers reach
//     far more often than longer names; a first name also "half swap":
//     as the names stand, one user's first name is the other's family name
//     (folded), the family name then counted missing
//   phone: same text, same number (the same digits without a country code
//     1, or one the beginning of the other where the field cut it short),
//     last seven (digits), one digit (wrong, or two neighbours swapped)
//   birthdate: same, cut year (one year cut to its first two digits,
//     19 for 1985, or to its century, the day and month the same: no
//     weight), near (a day apart, day and month swapped, the year off
//     by one or by a hundred, one digit of mm-dd-yyyy wrong or two
//     neighbours swapped), generation (20 years or more apart)
//   password: same, case (the same but for case), near (one edit apart, or
//     one the other with at most two characters more), sound
//   and in each field: missing (either lacks it) first, different last.
//
// Names are compared as they stand and swapped (first name against family
// name): "Smith John" and "John Smith" agree swapped. A name of one word is
// compared with both words of a name of two: "Bell" agrees with Elsie
// Bell's family name, the first name then missing.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "pairs/compare/features.h"
#include "pairs/compare/fields.h"

namespace twinsift {

// Weights are in thousandths of a bit, integers: the same on every
// processor.
using MilliBits = std::int32_t;

enum class Field : std::uint8_t {
#include "pairs/compare/comparison_fields.inc"
};

// A level: a position in its field's list.
using Level = std::uint8_t;

enum class LevelKind : std::uint8_t {
  kMissing,  // no weight, nothing learnt
  kAgree,    // the two agree in some way
  kAgainst,  // a sign of two people
  kDiffer,   // nothing above held
};

// Where a level's u, its chance among strangers, comes from.
struct USource {
  enum class Kind : std::uint8_t { kNone, kHolders, kSample };
  Kind kind = Kind::kNone;
  Feature feature = Feature::kFirstStored;  // for kHolders: whose holders count

  static constexpr USource None() { return {}; }
  static constexpr USource Sample() { return {Kind::kSample, Feature::kFirstStored}; }
  static constexpr USource Holders(Feature feature) { return {Kind::kHolders, feature}; }
};

// One user's side of a comparison: the user, and for a name field the word
// compared (which the swapped order takes from the other name).
struct Side {
  const PairFields& user;
  const NameWord& word;
};
using LevelTest = bool (*)(const Side& a, const Side& b);

// The tests the table names.
namespace level_tests {
bool Otherwise(const Side& a, const Side& b);
bool NameMissing(const Side& a, const Side& b);
bool SameStored(const Side& a, const Side& b);
bool SameFolded(const Side& a, const Side& b);
bool Nicknames(const Side& a, const Side& b);
bool ShortForm(const Side& a, const Side& b);
bool ShortNamesOneEdit(const Side& a, const Side& b);
bool OneEdit(const Side& a, const Side& b);
bool SameSound(const Side& a, const Side& b);
bool HalfSwapped(const Side& a, const Side& b);
bool OtherSuffixes(const Side& a, const Side& b);
bool PhoneMissing(const Side& a, const Side& b);
bool SamePhoneText(const Side& a, const Side& b);
bool SameNumber(const Side& a, const Side& b);
bool SameLastSeven(const Side& a, const Side& b);
bool OneDigit(const Side& a, const Side& b);
bool BirthdateMissing(const Side& a, const Side& b);
bool SameBirthdate(const Side& a, const Side& b);
bool CutYear(const Side& a, const Side& b);
bool NearBirthdates(const Side& a, const Side& b);
bool GenerationApart(const Side& a, const Side& b);
bool PasswordMissing(const Side& a, const Side& b);
bool SamePassword(const Side& a, const Side& b);
bool SameButCase(const Side& a, const Side& b);
bool NearPasswords(const Side& a, const Side& b);
bool SamePasswordSound(const Side& a, const Side& b);
}  // namespace level_tests

struct LevelRow {
  Field field;
  std::string_view field_name;
  std::string_view label;
  LevelKind kind;
  LevelTest test;
  std::uint16_t prior_m;  // thousandths
  USource u;
};

inline constexpr LevelRow kLevelRows[] = {
#include "pairs/compare/comparison_rows.inc"
};

inline constexpr std::size_t kFieldCount =
    static_cast<std::size_t>(std::end(kLevelRows)[-1].field) + 1;

// A field's rows in kLevelRows.
struct FieldTable {
  std::size_t first = 0;
  std::size_t count = 0;
  std::string_view name;
  constexpr const LevelRow& operator[](Level level) const { return kLevelRows[first + level]; }
};

constexpr std::array<FieldTable, kFieldCount> MakeFieldTables() {
  std::array<FieldTable, kFieldCount> tables{};
  for (std::size_t n = 0; n < std::size(kLevelRows); ++n) {
    FieldTable& table = tables[static_cast<std::size_t>(kLevelRows[n].field)];
    if (table.count == 0) {
      table.first = n;
      table.name = kLevelRows[n].field_name;
    }
    ++table.count;
  }
  return tables;
}
inline constexpr std::array<FieldTable, kFieldCount> kFieldTables = MakeFieldTables();

constexpr const FieldTable& TableOf(Field field) {
  return kFieldTables[static_cast<std::size_t>(field)];
}
constexpr const FieldTable& TableOf(std::size_t field) {
  return kFieldTables[field];
}

constexpr std::size_t MostLevels() {
  std::size_t most = 0;
  for (const FieldTable& table : kFieldTables)
    most = table.count > most ? table.count : most;
  return most;
}
// The most levels a field has: the size of every per-level table.
inline constexpr std::size_t kMostLevels = MostLevels();

// The level of `field` labelled `label`; a label the table lacks does not
// compile where a constant is asked for.
constexpr Level LevelOf(Field field, std::string_view label) {
  const FieldTable& table = TableOf(field);
  for (std::size_t n = 0; n < table.count; ++n) {
    if (table[static_cast<Level>(n)].label == label) return static_cast<Level>(n);
  }
  throw "no such level";
}

constexpr std::string_view FieldName(Field field) {
  return TableOf(field).name;
}
constexpr std::string_view LevelName(Field field, Level level) {
  return TableOf(field)[level].label;
}
constexpr LevelKind KindOf(std::size_t field, Level level) {
  return TableOf(field)[level].kind;
}
constexpr bool Agrees(Field field, Level level) {
  return TableOf(field)[level].kind == LevelKind::kAgree;
}

struct Comparison {
  std::array<Level, kFieldCount> levels{};
  // The first name was compared with the other's family name, and the
  // family name with the other's first name.
  bool swapped = false;
  // A name of one word was compared as a family name with the other's
  // family name: 1 for the first user's, 2 for the second's, 0 for none.
  std::uint8_t lone_word = 0;
  Level operator[](Field field) const { return levels[static_cast<std::size_t>(field)]; }
  // The level's label: "same".
  std::string_view Label(Field field) const { return LevelName(field, (*this)[field]); }
  bool operator==(const Comparison&) const = default;
};

Comparison Compare(const PairFields& a, const PairFields& b);

}  // namespace twinsift
