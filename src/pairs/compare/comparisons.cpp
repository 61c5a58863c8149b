#include "pairs/compare/comparisons.h"

#include <cstdlib>
#include <utility>

namespace twinsift {
namespace {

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
  if (first == a.size()) return false;
  if (Equal(a.substr(first + 1), b.substr(first + 1))) return true;
  return first + 1 < a.size() && a[first] == b[first + 1] && a[first + 1] == b[first] &&
         Equal(a.substr(first + 2), b.substr(first + 2));
}

// `shorter` is `longer` with one character left out.
bool OneLeftOut(std::string_view longer, std::string_view shorter) {
  if (longer.size() != shorter.size() + 1) return false;
  std::size_t at = 0;
  while (at < shorter.size() && longer[at] == shorter[at])
    ++at;
  return Equal(longer.substr(at + 1), shorter.substr(at));
}

// `shorter` is `longer` with one or two characters left out, anywhere.
bool AtMostTwoMore(std::string_view longer, std::string_view shorter) {
  const std::size_t extra = longer.size() - shorter.size();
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
  if (shorter.size() == 1) return longer.front() == shorter.front();
  return shorter.size() >= 3 && StartsWith(longer, shorter);
}

std::string_view LastSeven(std::string_view digits) {
  return digits.substr(digits.size() - kLeastPhoneDigits);
}

// Twenty years of days: a generation.
constexpr DayNumber kGenerationDays = 20 * 36525 / 100;

std::string_view Folded(const Side& side) {
  return side.word.folded.view();
}

std::string_view Digits(const Side& side) {
  return side.user.digits.view();
}

std::string_view UpperPassword(const Side& side) {
  return side.user.password_upper.view();
}

}  // namespace

namespace level_tests {

bool Otherwise(const Side&, const Side&) {
  return true;
}

bool NameMissing(const Side& a, const Side& b) {
  return a.word.missing() || b.word.missing();
}

bool SameStored(const Side& a, const Side& b) {
  return a.word.stored == b.word.stored;
}

bool SameFolded(const Side& a, const Side& b) {
  return a.word.folded == b.word.folded;
}

bool Nicknames(const Side& a, const Side& b) {
  return MayBeNickname(a.word.nickname_signature, b.word.nickname) &&
         AreNicknames(a.word.nickname, b.word.nickname);
}

bool ShortForm(const Side& a, const Side& b) {
  const std::string_view x = Folded(a);
  const std::string_view y = Folded(b);
  // A short form keeps the first letter.
  if (x[0] != y[0]) return false;
  return x.size() < y.size() ? IsShortForm(x, y) : IsShortForm(y, x);
}

// The longest names whose one edit strangers reach easily: Vo and Do.
constexpr std::size_t kShortNameLetters = 3;

bool ShortNamesOneEdit(const Side& a, const Side& b) {
  return Folded(a).size() <= kShortNameLetters && Folded(b).size() <= kShortNameLetters &&
         OneEditApart(Folded(a), Folded(b));
}

bool OneEdit(const Side& a, const Side& b) {
  return OneEditApart(Folded(a), Folded(b));
}

bool SameSound(const Side& a, const Side& b) {
  return a.word.sound == b.word.sound;
}

bool HalfSwapped(const Side& a, const Side& b) {
  // Only the names as they stand, each of two words: taken swapped, the
  // words compared are those a half swap crosses already, and a name of
  // one word is compared with both of the other's.
  if (&a.word != &a.user.first || &b.word != &b.user.first) return false;
  if (a.user.family.missing() || b.user.family.missing()) return false;
  const auto same = [](const NameWord& x, const NameWord& y) {
    return !x.missing() && x.folded == y.folded;
  };
  return same(a.user.first, b.user.family) || same(a.user.family, b.user.first);
}

bool OtherSuffixes(const Side& a, const Side& b) {
  return a.user.suffix != NameSuffix::kNone && b.user.suffix != NameSuffix::kNone &&
         a.user.suffix != b.user.suffix;
}

bool PhoneMissing(const Side& a, const Side& b) {
  return a.user.phone_missing() || b.user.phone_missing();
}

bool SamePhoneText(const Side& a, const Side& b) {
  return a.user.phone == b.user.phone;
}

bool SameNumber(const Side& a, const Side& b) {
  const std::string_view x = Digits(a);
  const std::string_view y = Digits(b);
  if (a.user.digits == b.user.digits) return true;
  if (x.size() < y.size()) return a.user.phone_cut && StartsWith(y, x);
  return b.user.phone_cut && StartsWith(x, y);
}

bool SameLastSeven(const Side& a, const Side& b) {
  return Equal(LastSeven(Digits(a)), LastSeven(Digits(b)));
}

bool OneDigit(const Side& a, const Side& b) {
  const std::string_view x = Digits(a);
  const std::string_view y = Digits(b);
  return x.size() == y.size() ? OneChangeOrSwap(x, y) : OneChangeOrSwap(LastSeven(x), LastSeven(y));
}

bool BirthdateMissing(const Side& a, const Side& b) {
  return a.user.birthdate == kNoDate || b.user.birthdate == kNoDate;
}

bool SameBirthdate(const Side& a, const Side& b) {
  return a.user.birthdate == b.user.birthdate;
}

// A year cut short, as a form cuts "1985" to "19" and the date reads 1919
// or 2019, or to its century: 1900 or 2000. The day and month stand.
bool CutYear(const Side& a, const Side& b) {
  const CalendarDate& x = a.user.date;
  const CalendarDate& y = b.user.date;
  if (x.day != y.day || x.month != y.month || x.year == y.year) return false;
  const auto cut_from = [](int cut, int whole) {
    return cut % 100 == whole / 100 || cut == whole / 100 * 100;
  };
  return cut_from(x.year, y.year) || cut_from(y.year, x.year);
}

bool NearBirthdates(const Side& a, const Side& b) {
  const PairFields& x = a.user;
  const PairFields& y = b.user;
  if (std::llabs(static_cast<long long>(x.birthdate) - y.birthdate) == 1) return true;
  const bool same_day = x.date.day == y.date.day && x.date.month == y.date.month;
  const int years = std::abs(x.date.year - y.date.year);
  if (same_day && (years == 1 || years == 100)) return true;
  if (x.date.year == y.date.year && x.date.day == y.date.month && x.date.month == y.date.day)
    return true;
  return OneChangeOrSwap({x.date_digits.data(), x.date_digits.size()},
                         {y.date_digits.data(), y.date_digits.size()});
}

bool GenerationApart(const Side& a, const Side& b) {
  return std::llabs(static_cast<long long>(a.user.birthdate) - b.user.birthdate) >= kGenerationDays;
}

bool PasswordMissing(const Side& a, const Side& b) {
  return a.user.password_missing() || b.user.password_missing();
}

bool SamePassword(const Side& a, const Side& b) {
  return a.user.password == b.user.password;
}

bool SameButCase(const Side& a, const Side& b) {
  return a.user.password_upper == b.user.password_upper;
}

bool NearPasswords(const Side& a, const Side& b) {
  const std::string_view x = UpperPassword(a);
  const std::string_view y = UpperPassword(b);
  const bool x_shorter = x.size() < y.size();
  return OneEditApart(x, y) || AtMostTwoMore(x_shorter ? y : x, x_shorter ? x : y);
}

bool SamePasswordSound(const Side& a, const Side& b) {
  return a.user.password_sound == b.user.password_sound;
}

}  // namespace level_tests

namespace {

// The first of a field's rows whose test holds, the last row (which holds
// always) untested; unrolled, so that each test is called directly.
template <Field F, std::size_t... N>
Level FirstThatHolds(const Side& a, const Side& b, std::index_sequence<N...>) {
  constexpr std::size_t kFirstRow = TableOf(F).first;
  Level level = static_cast<Level>(TableOf(F).count - 1);
  (void)((kLevelRows[kFirstRow + N].test(a, b) ? (level = static_cast<Level>(N), true) : false) ||
         ...);
  return level;
}

template <Field F>
Level CompareRows(const Side& a, const Side& b) {
  return FirstThatHolds<F>(a, b, std::make_index_sequence<TableOf(F).count - 1>{});
}

constexpr std::size_t kFirstName = static_cast<std::size_t>(Field::kFirstName);
constexpr std::size_t kFamilyName = static_cast<std::size_t>(Field::kFamilyName);
constexpr Level kFirstNameMissing = LevelOf(Field::kFirstName, "missing");
constexpr Level kFirstHalfSwap = LevelOf(Field::kFirstName, "half swap");
constexpr Level kFamilyNameMissing = LevelOf(Field::kFamilyName, "missing");

// The words of the names as they stand.
Comparison CompareNamesAsTheyStand(const PairFields& a, const PairFields& b) {
  Comparison comparison;
  comparison.levels[kFirstName] = CompareRows<Field::kFirstName>({a, a.first}, {b, b.first});
  comparison.levels[kFamilyName] = CompareRows<Field::kFamilyName>({a, a.family}, {b, b.family});
  return comparison;
}

bool BothNamesAgree(const Comparison& comparison) {
  return Agrees(Field::kFirstName, comparison[Field::kFirstName]) &&
         Agrees(Field::kFamilyName, comparison[Field::kFamilyName]);
}

// Swaps the names' levels in when both agree swapped: the family name is
// compared only where the first names agree.
void TrySwapped(const PairFields& a, const PairFields& b, Comparison& comparison) {
  const Level first = CompareRows<Field::kFirstName>({a, a.first}, {b, b.family});
  if (!Agrees(Field::kFirstName, first)) return;
  const Level family = CompareRows<Field::kFamilyName>({a, a.family}, {b, b.first});
  if (!Agrees(Field::kFamilyName, family)) return;
  comparison.levels[kFirstName] = first;
  comparison.levels[kFamilyName] = family;
  comparison.swapped = true;
}

// A name of one word, held as a first name, against the family name of a
// name of two: taken where the first names do not agree.
void TryLoneWord(const PairFields& a, const PairFields& b, Comparison& comparison) {
  if (a.family.missing() == b.family.missing() || comparison.swapped) return;
  if (Agrees(Field::kFirstName, comparison.levels[kFirstName])) return;
  const bool a_lone = a.family.missing();
  const PairFields& lone = a_lone ? a : b;
  if (lone.first.missing()) return;
  const Level family = a_lone ? CompareRows<Field::kFamilyName>({a, a.first}, {b, b.family})
                              : CompareRows<Field::kFamilyName>({a, a.family}, {b, b.first});
  if (!Agrees(Field::kFamilyName, family)) return;
  comparison.levels[kFirstName] = kFirstNameMissing;
  comparison.levels[kFamilyName] = family;
  comparison.lone_word = a_lone ? 1 : 2;
}

}  // namespace

// The names are taken swapped only where that makes both agree and the
// order as stored does not.
Comparison Compare(const PairFields& a, const PairFields& b) {
  Comparison comparison = CompareNamesAsTheyStand(a, b);
  if (!BothNamesAgree(comparison)) TrySwapped(a, b, comparison);
  TryLoneWord(a, b, comparison);
  // Of a half swap, one word is known to agree and the other unknown.
  if (!comparison.swapped && comparison.levels[kFirstName] == kFirstHalfSwap)
    comparison.levels[kFamilyName] = kFamilyNameMissing;
  const Side x{a, a.first};
  const Side y{b, b.first};
  comparison.levels[static_cast<std::size_t>(Field::kPhone)] = CompareRows<Field::kPhone>(x, y);
  comparison.levels[static_cast<std::size_t>(Field::kBirthdate)] =
      CompareRows<Field::kBirthdate>(x, y);
  comparison.levels[static_cast<std::size_t>(Field::kPassword)] =
      CompareRows<Field::kPassword>(x, y);
  return comparison;
}

}  // namespace twinsift
