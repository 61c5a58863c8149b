// A user's fields in the forms the pair list compares: the first name and
// the family name apart, the phone's digits, the birthdate, the password.
//
// The family name is the last word of two or more letters (an initial after
// it is passed over, and so is a suffix: Jr, Sr, II, III, IV, Junior,
// Senior); it is not the report's surname, which is the last word as it
// stands. "Smith, John" has its family name first. A name of one word has a
// first name and no family name.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "pairs/compare/nicknames.h"
#include "userfile/user_record.h"
#include "util/dates.h"
#include "util/pstring.h"
#include "util/text_hash.h"

namespace twinsift {

// The characters a name word keeps; longer words are cut.
inline constexpr std::size_t kWordRoom = 24;
// The phone text the phone key reads: the field's first 12 characters.
inline constexpr std::size_t kPhoneRoom = 12;
inline constexpr std::size_t kPasswordRoom = 14;
// Fewer digits than this are no phone number.
inline constexpr std::size_t kLeastPhoneDigits = 7;

// A text and its hash, which tells most unequal texts apart at a glance:
// the pair list compares hundreds of thousands of pairs.
template <std::size_t Max>
class HashedText {
 public:
  HashedText() = default;
  explicit HashedText(std::string_view text) : text_(text), hash_(TextHash(text_.view())) {}
  std::string_view view() const { return text_.view(); }
  std::size_t size() const { return text_.size(); }
  bool empty() const { return text_.empty(); }
  std::uint32_t hash() const { return hash_; }
  friend bool operator==(const HashedText& a, const HashedText& b) {
    return a.hash_ == b.hash_ && a.view() == b.view();
  }

 private:
  PString<Max> text_;
  std::uint32_t hash_;
};

using Word = HashedText<kWordRoom>;

// MakePairFields makes every one of the types below.
struct NameWord {
  Word stored;         // as stored, punctuation and all; empty when missing
  Word folded;         // its letters folded: accents off, capitals
  std::int32_t sound;  // the Soundex key of the folded letters
  NameId nickname;     // its number in the nickname table, 0 for none
  std::uint64_t nickname_signature;
  bool missing() const { return folded.empty(); }
};

// A name's suffix, the generation it names.
enum class NameSuffix : std::uint8_t { kNone, kJunior, kSenior, kSecond, kThird, kFourth };

// The small members stand together, so that a table of tens of thousands
// of users holds no padding between them.
struct PairFields {
  NameWord first;
  NameWord family;
  NameSuffix suffix;
  // The phone field was full: the number may go on past what was stored.
  bool phone_cut;
  // The password's letters are the user's own name in a form people make
  // passwords of, with or without digits and signs around them:
  // "clara1967#", "lfoster16", "theodore.taylo" (cut at the field's end),
  // "sa1970" for Åsa.
  bool password_is_own_name;
  HashedText<kPhoneRoom> phone;   // as stored, trimmed
  HashedText<kPhoneRoom> digits;  // without a country code 1
  DayNumber birthdate;
  CalendarDate date;                   // the birthdate's day, month and year
  std::array<char, 8> date_digits;     // mm-dd-yyyy as eight digits
  HashedText<kPasswordRoom> password;  // trimmed
  HashedText<kPasswordRoom> password_upper;
  std::int32_t password_sound;

  bool phone_missing() const { return digits.size() < kLeastPhoneDigits; }
  // No name, no phone number and no password: no one, whatever the
  // birthdate (a record of zero bytes holds 1 January 1600).
  bool blank() const {
    return first.missing() && family.missing() && phone_missing() && password.empty();
  }
  bool password_missing() const { return password.empty(); }
};

PairFields MakePairFields(const UserRec& user);

// The name's first word and its family name as stored, before folding.
struct NameWords {
  std::string_view first;
  std::string_view family;
  NameSuffix suffix = NameSuffix::kNone;
};
NameWords SplitName(std::string_view name);

// The phone's digits, a leading country code 1 dropped where more than
// seven digits follow it.
PString<kPhoneRoom> PhoneDigits(std::string_view phone);

}  // namespace twinsift
