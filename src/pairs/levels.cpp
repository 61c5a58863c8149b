/*
 * Turns the prepared fields of two users into one level per field. Compare sets the names against
 * each other straight, tries them crosswise if one of them does not agree, and then fills in
 * phone, birthdate and password. Each field comparison is a ladder: missing comes first, then
 * equality, then looser tests, and the first that holds gives the level, so moving a test changes
 * results. No state is held between calls.
 */
#include "pairs/levels.h"

#include <cstdlib>

namespace twinsift {
namespace {

// Indexed by the value of Level, so the order must follow the enum. A list one name short would
// still compile and leave an empty name at its end.
constexpr std::array<std::string_view, kLevelCount> kLevelNames = {
    "same",       "same text", "same number", "folded", "case",      "short form", "one edit",
    "last seven", "one digit", "near",        "sound",  "different", "missing"};

// Indexed by the value of Field. The tab-separated header builds its column names from these
// texts, so changing one changes what scripts read.
constexpr std::array<std::string_view, kFieldCount> kFieldNames = {
    "first name", "family name", "phone", "birthdate", "password"};

// The texts compared here are a few characters long: a loop beats a call.
bool Equal(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t n = 0; n < a.size(); ++n) {
    if (a[n] != b[n]) return false;
  }
  return true;
}

bool StartsWith(std::string_view text, std::string_view start) {
  return text.size() >= start.size() && Equal(text.substr(0, start.size()), start);
}

// Two texts of one length that differ in one place, or in two neighbouring
// places whose characters are swapped.
bool OneChangeOrSwap(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  std::size_t first = 0;
  while (first < a.size() && a[first] == b[first])
    ++first;
  // Equal texts are no edit. Leaving here also keeps first + 1 within the text for the substr
  // calls below.
  if (first == a.size()) return false;
  if (Equal(a.substr(first + 1), b.substr(first + 1))) return true;
  // "smith" and "smiht" first differ at 3: "h" and "t" after it differ too, but t and h match
  // crosswise and the rest, from 5, is empty on both sides.
  return first + 1 < a.size() && a[first] == b[first + 1] && a[first + 1] == b[first] &&
         Equal(a.substr(first + 2), b.substr(first + 2));
}

// `shorter` is `longer` with one character left out.
bool OneLeftOut(std::string_view longer, std::string_view shorter) {
  if (longer.size() != shorter.size() + 1) return false;
  std::size_t at = 0;
  while (at < shorter.size() && longer[at] == shorter[at])
    ++at;
  // For "anna" and "ana" the loop stops at 2. Skipping the n there leaves "a" on both sides.
  return Equal(longer.substr(at + 1), shorter.substr(at));
}

// `shorter` is `longer` with one or two characters left out, anywhere.
bool AtMostTwoMore(std::string_view longer, std::string_view shorter) {
  const std::size_t extra = longer.size() - shorter.size();
  // The difference above wraps round if `longer` is in fact the shorter one, so the sizes are
  // compared before `extra` is used.
  if (longer.size() < shorter.size() || extra == 0 || extra > 2) return false;
  std::size_t matched = 0;
  for (std::size_t at = 0; at < longer.size() && matched < shorter.size(); ++at) {
    if (longer[at] == shorter[matched]) ++matched;
  }
  return matched == shorter.size();
}

// One letter changed, added or left out, or two neighbours swapped.
bool OneEditApart(std::string_view a, std::string_view b) {
  if (a.size() == b.size()) return OneChangeOrSwap(a, b);
  return a.size() > b.size() ? OneLeftOut(a, b) : OneLeftOut(b, a);
}

bool IsShortForm(std::string_view shorter, std::string_view longer) {
  if (shorter.size() >= longer.size()) return false;
  // One letter counts as an initial and three or more as a prefix; two letters are refused, so
  // "al" is no short form of "alan".
  if (shorter.size() == 1) return longer.front() == shorter.front();
  return shorter.size() >= 3 && StartsWith(longer, shorter);
}

// Needs at least kLeastPhoneDigits digits: with fewer, the start wraps round and substr throws.
// ComparePhones rules out missing phones before it calls this.
std::string_view LastSeven(std::string_view digits) {
  return digits.substr(digits.size() - kLeastPhoneDigits);
}

bool SameNumber(const PairFields& a, const PairFields& b) {
  const std::string_view x = a.digits.view();
  const std::string_view y = b.digits.view();
  if (a.digits == b.digits) return true;
  // A prefix counts only if the shorter number is the one marked as cut. Two different numbers of
  // one length fail StartsWith in the last line.
  if (x.size() < y.size()) return a.phone_cut && StartsWith(y, x);
  return b.phone_cut && StartsWith(x, y);
}

bool NearDates(const PairFields& a, const PairFields& b) {
  // Day numbers catch neighbours whose digits have little in common, such as 12-31-1999 and
  // 01-01-2000.
  if (std::llabs(static_cast<long long>(a.birthdate) - b.birthdate) == 1) return true;
  const CalendarDate& x = a.date;
  const CalendarDate& y = b.date;
  const bool same_day = x.day == y.day && x.month == y.month;
  const int years = std::abs(x.year - y.year);
  if (same_day && (years == 1 || years == 100)) return true;
  if (x.year == y.year && x.day == y.month && x.month == y.day) return true;
  return OneChangeOrSwap({a.date_digits.data(), a.date_digits.size()},
                         {b.date_digits.data(), b.date_digits.size()});
}

// The names as they stand: first name with first name.
Comparison Oriented(const PairFields& a, const PairFields& b) {
  // The levels start out as kSame, the enum's zero, so the three fields not set here read as
  // agreeing until Compare fills them in.
  Comparison comparison;
  comparison.levels[static_cast<std::size_t>(Field::kFirstName)] =
      CompareNameWords(a.first, b.first);
  comparison.levels[static_cast<std::size_t>(Field::kFamilyName)] =
      CompareNameWords(a.family, b.family);
  return comparison;
}

}  // namespace

std::string_view LevelName(Level level) {
  return kLevelNames[static_cast<std::size_t>(level)];
}

std::string_view FieldName(Field field) {
  return kFieldNames[static_cast<std::size_t>(field)];
}

Level CompareNameWords(const NameWord& a, const NameWord& b) {
  if (a.missing() || b.missing()) return Level::kMissing;
  if (a.stored == b.stored) return Level::kSame;
  if (a.folded == b.folded) return Level::kFolded;
  const std::string_view x = a.folded.view();
  const std::string_view y = b.folded.view();
  // A short form and a sound code keep the first letter: other first
  // letters leave only one edit, at the first letter.
  if (x[0] != y[0]) return OneEditApart(x, y) ? Level::kOneEdit : Level::kDifferent;
  const bool x_shorter = x.size() < y.size();
  // This goes before the edit test because some names pass both: "ann" and "anna" are one letter
  // apart, but count as a short form.
  if (IsShortForm(x_shorter ? x : y, x_shorter ? y : x)) return Level::kShortForm;
  if (OneEditApart(x, y)) return Level::kOneEdit;
  if (a.sound == b.sound) return Level::kSound;
  return Level::kDifferent;
}

Level ComparePhones(const PairFields& a, const PairFields& b) {
  if (a.phone_missing() || b.phone_missing()) return Level::kMissing;
  if (a.phone == b.phone) return Level::kSameText;
  if (SameNumber(a, b)) return Level::kSameNumber;
  const std::string_view x = a.digits.view();
  const std::string_view y = b.digits.view();
  if (Equal(LastSeven(x), LastSeven(y))) return Level::kLastSeven;
  // Numbers of one length must match in all but one place, so 2125551234 and 7185551235 are
  // different. With unequal lengths the leading digits are ignored: 2125551234 and 5551235 are one
  // digit apart.
  if (x.size() == y.size() ? OneChangeOrSwap(x, y) : OneChangeOrSwap(LastSeven(x), LastSeven(y)))
    return Level::kOneDigit;
  return Level::kDifferent;
}

Level CompareBirthdates(const PairFields& a, const PairFields& b) {
  // Tested before equality, or two users without a date would count as the same.
  if (a.birthdate == kNoDate || b.birthdate == kNoDate) return Level::kMissing;
  if (a.birthdate == b.birthdate) return Level::kSame;
  return NearDates(a, b) ? Level::kNear : Level::kDifferent;
}

Level ComparePasswords(const PairFields& a, const PairFields& b) {
  if (a.password_missing() || b.password_missing()) return Level::kMissing;
  if (a.password == b.password) return Level::kSame;
  if (a.password_upper == b.password_upper) return Level::kCase;
  const std::string_view x = a.password_upper.view();
  const std::string_view y = b.password_upper.view();
  const bool x_shorter = x.size() < y.size();
  // The second test adds the case of two extra characters: "SECRET12" holds all six of "SECRET" in
  // order, with two to spare. At equal lengths it fails, whichever way round the texts go.
  if (OneEditApart(x, y) || AtMostTwoMore(x_shorter ? y : x, x_shorter ? x : y))
    return Level::kNear;
  if (a.password_sound == b.password_sound) return Level::kSound;
  return Level::kDifferent;
}

// The names are taken swapped only where that makes both agree and the
// order as stored does not.
Comparison Compare(const PairFields& a, const PairFields& b) {
  Comparison comparison = Oriented(a, b);
  const bool both_agree =
      Agrees(comparison[Field::kFirstName]) && Agrees(comparison[Field::kFamilyName]);
  if (!both_agree) {
    const Level first = CompareNameWords(a.first, b.family);
    // When the first crossed comparison fails, the second is skipped and set to kDifferent, so
    // testing `family` alone below proves that both agree.
    const Level family = Agrees(first) ? CompareNameWords(a.family, b.first) : Level::kDifferent;
    if (Agrees(family)) {
      comparison.levels[static_cast<std::size_t>(Field::kFirstName)] = first;
      comparison.levels[static_cast<std::size_t>(Field::kFamilyName)] = family;
      comparison.swapped = true;
    }
  }
  comparison.levels[static_cast<std::size_t>(Field::kPhone)] = ComparePhones(a, b);
  comparison.levels[static_cast<std::size_t>(Field::kBirthdate)] = CompareBirthdates(a, b);
  comparison.levels[static_cast<std::size_t>(Field::kPassword)] = ComparePasswords(a, b);
  return comparison;
}

}  // namespace twinsift
