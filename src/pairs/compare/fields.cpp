#include "pairs/compare/fields.h"

#include "checks/match_keys.h"
#include "util/fold.h"
#include "util/soundex.h"
#include "util/text.h"

namespace twinsift {
namespace {

constexpr bool IsWordBreak(char c) {
  return IsBlankOrControl(static_cast<unsigned char>(c));
}

std::size_t LettersIn(std::string_view word) {
  std::size_t letters = 0;
  for (const char c : word) {
    if (FoldedLetter(static_cast<unsigned char>(c)) != 0) ++letters;
  }
  return letters;
}

// The words of `text` in order, to `visit`, which returns false to stop.
template <typename Visit>
void ForEachWord(std::string_view text, Visit visit) {
  std::size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && IsWordBreak(text[at]))
      ++at;
    std::size_t end = at;
    while (end < text.size() && !IsWordBreak(text[end]))
      ++end;
    if (end > at && !visit(text.substr(at, end - at))) return;
    at = end;
  }
}

std::string_view FirstWord(std::string_view text) {
  std::string_view first;
  ForEachWord(text, [&](std::string_view word) {
    first = word;
    return false;
  });
  return first;
}

// The folded letters of a word, cut to a name word's room.
PString<kWordRoom> FoldedLetters(std::string_view word) {
  PString<kWordRoom> folded;
  for (const char c : word) {
    const unsigned char letter = FoldedLetter(static_cast<unsigned char>(c));
    if (letter != 0) folded.Append(letter);
  }
  return folded;
}

NameSuffix SuffixOf(std::string_view word) {
  const PString<kWordRoom> letters = FoldedLetters(word);
  const std::string_view folded = letters.view();
  if (folded == "JR" || folded == "JUNIOR") return NameSuffix::kJunior;
  if (folded == "SR" || folded == "SENIOR") return NameSuffix::kSenior;
  if (folded == "II") return NameSuffix::kSecond;
  if (folded == "III") return NameSuffix::kThird;
  if (folded == "IV") return NameSuffix::kFourth;
  return NameSuffix::kNone;
}

// The last word of two or more letters, or failing that the last word,
// suffixes passed over.
std::string_view FamilyWord(std::string_view text) {
  std::string_view last;
  std::string_view last_long;
  ForEachWord(text, [&](std::string_view word) {
    if (SuffixOf(word) != NameSuffix::kNone) return true;
    last = word;
    if (LettersIn(word) >= 2) last_long = word;
    return true;
  });
  return last_long.empty() ? last : last_long;
}

// The last suffix among the words after the first.
NameSuffix SuffixAfterFirstWord(std::string_view text) {
  NameSuffix suffix = NameSuffix::kNone;
  bool first = true;
  ForEachWord(text, [&](std::string_view word) {
    const NameSuffix found = first ? NameSuffix::kNone : SuffixOf(word);
    if (found != NameSuffix::kNone) suffix = found;
    first = false;
    return true;
  });
  return suffix;
}

std::size_t WordCount(std::string_view text) {
  std::size_t words = 0;
  ForEachWord(text, [&](std::string_view) {
    ++words;
    return true;
  });
  return words;
}

NameWord MakeNameWord(std::string_view word) {
  NameWord made{};
  // A comma that ends the family name of "Smith, John" is no part of it.
  while (!word.empty() && word.back() == ',')
    word.remove_suffix(1);
  const PString<kWordRoom> folded = FoldedLetters(word);
  made.stored = Word{word};
  made.folded = Word{folded.view()};
  if (!folded.empty()) made.sound = SoundexKey(SoundexCode(folded.view()));
  made.nickname = NicknameTableId(made.folded.view());
  made.nickname_signature = NicknameSignature(made.nickname);
  return made;
}

// mm-dd-yyyy as eight digits.
std::array<char, 8> DateDigits(const CalendarDate& date) {
  const int values[] = {date.month, date.day, date.year / 100 % 100, date.year % 100};
  std::array<char, 8> digits{};
  for (std::size_t n = 0; n < 4; ++n) {
    const int value = values[n] < 0 ? -values[n] : values[n];
    digits[2 * n] = static_cast<char>('0' + value / 10 % 10);
    digits[2 * n + 1] = static_cast<char>('0' + value % 10);
  }
  return digits;
}

// A word's plain letters, folded: those with accents left out, as a
// keyboard without them types "sa" for Åsa.
PString<kWordRoom> PlainLetters(std::string_view word) {
  PString<kWordRoom> plain;
  for (const char c : word) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x80 && FoldedLetter(u) != 0) plain.Append(FoldedLetter(u));
  }
  return plain;
}

using NameForm = PString<2 * kWordRoom>;

NameForm Joined(std::string_view a, std::string_view b) {
  NameForm joined{a};
  for (const char c : b)
    joined.Append(static_cast<unsigned char>(c));
  return joined;
}

// The password's letters, two or more, are the user's own name in a form
// people make passwords of: the first or the family name, with or without
// its accents; the two together, either first; an initial and the other
// name. A password cut at its field's end may hold only the form's
// beginning, of four letters or more.
bool IsOwnName(std::string_view password, std::string_view first_stored,
               std::string_view family_stored, const PairFields& fields) {
  static_assert(kPasswordRoom <= kWordRoom, "a password's letters fit a word");
  const PString<kWordRoom> letters = FoldedLetters(password);
  if (letters.size() < 2) return false;
  const std::string_view folded = letters.view();
  const std::string_view first = fields.first.folded.view();
  const std::string_view family = fields.family.folded.view();
  const bool cut = password.size() == kPasswordRoom;
  const auto is_form = [&](std::string_view form) {
    if (form.size() < 2) return false;
    if (folded == form) return true;
    return cut && folded.size() >= 4 && form.substr(0, folded.size()) == folded;
  };
  const PString<kWordRoom> plain_first = PlainLetters(first_stored);
  const PString<kWordRoom> plain_family = PlainLetters(family_stored);
  if (is_form(first) || is_form(family) || is_form(plain_first.view()) ||
      is_form(plain_family.view()))
    return true;
  if (first.empty() || family.empty()) return false;
  return is_form(Joined(first, family).view()) || is_form(Joined(family, first).view()) ||
         is_form(Joined(first.substr(0, 1), family).view()) ||
         is_form(Joined(family, first.substr(0, 1)).view()) ||
         is_form(Joined(family.substr(0, 1), first).view());
}

}  // namespace

NameWords SplitName(std::string_view name) {
  const std::string_view text = TrimBlanksView(name);
  const NameSuffix suffix = SuffixAfterFirstWord(text);
  const std::size_t comma = text.find(',');
  if (comma != std::string_view::npos) {
    const std::string_view family = FamilyWord(text.substr(0, comma));
    const std::string_view first = FirstWord(text.substr(comma + 1));
    if (!family.empty() && !first.empty()) return {first, family, suffix};
  }
  if (WordCount(text) < 2) return {FirstWord(text), {}, suffix};
  return {FirstWord(text), FamilyWord(text), suffix};
}

PString<kPhoneRoom> PhoneDigits(std::string_view phone) {
  PString<kPhoneRoom> digits;
  for (const char c : phone.substr(0, kPhoneRoom)) {
    if (c >= '0' && c <= '9') digits.Append(static_cast<unsigned char>(c));
  }
  if (digits.size() > kLeastPhoneDigits && digits[0] == '1') {
    return PString<kPhoneRoom>{digits.view().substr(1)};
  }
  return digits;
}

PairFields MakePairFields(const UserRec& user) {
  PairFields fields{};
  const NameWords words = SplitName(user.name);
  fields.first = MakeNameWord(words.first);
  fields.family = MakeNameWord(words.family);
  fields.suffix = words.suffix;
  const std::string_view phone = user.phone.substr(0, kPhoneRoom);
  fields.phone = HashedText<kPhoneRoom>{TrimBlanksView(phone)};
  fields.digits = HashedText<kPhoneRoom>{PhoneDigits(phone).view()};
  fields.phone_cut = phone.size() == kPhoneRoom;
  fields.birthdate = user.birthdate;
  if (user.birthdate != kNoDate) {
    fields.date = SplitDayNumber(user.birthdate);
    fields.date_digits = DateDigits(fields.date);
  }
  const PString<kPasswordRoom> password{TrimBlanksView(user.password)};
  PString<kPasswordRoom> upper;
  for (const char c : password.view())
    upper.Append(UpCaseChar(static_cast<unsigned char>(c)));
  fields.password = HashedText<kPasswordRoom>{password.view()};
  fields.password_upper = HashedText<kPasswordRoom>{upper.view()};
  if (!password.empty()) fields.password_sound = SoundexKey(SoundexCode(password.view()));
  fields.password_is_own_name = IsOwnName(password.view(), words.first, words.family, fields);
  return fields;
}

}  // namespace twinsift
