#include "checks/checks.h"

#include "checks/match_keys.h"
#include "checks/sorting.h"
#include "util/text.h"

namespace twinsift {
namespace {

std::int32_t SoundexKeyOf(std::string_view text) {
  return SoundexKey(SoundexCode(text));
}

std::int32_t PhoneKeyOf(const UserRec& record) {
  return PhoneKey(record.phone);
}

std::int32_t BirthdateKeyOf(const UserRec& record) {
  return record.birthdate;
}

std::int32_t PasswordKeyOf(const UserRec& record) {
  return SoundexKeyOf(TrimBlanksView(record.password));
}

std::int32_t NameKeyOf(const UserRec& record) {
  return SoundexKeyOf(TrimBlanksView(record.name));
}

// The Soundex code upper-cases the first character and gives small and
// capital letters one digit, so the surname needs no upper-casing here.
std::int32_t SurnameKeyOf(const UserRec& record) {
  return SoundexKeyOf(LastWord(record.name));
}

constexpr std::array<Check, kCheckCount> kCheckTable = {{
    {ckPhone, "phone", "Checking for duplicate phone numbers.",
     "Duplicate phone numbers:", PhoneKeyOf, OrderBySurname},
    {ckBirthdate, "birthdate", "Checking for duplicate birthdates.",
     "Duplicate birthdates:", BirthdateKeyOf, OrderBySurname},
    {ckPassword, "password", "Checking for same or similar passwords.",
     "Same or similar passwords:", PasswordKeyOf, OrderByPassword},
    {ckName, "name", "Checking for same or similar names.", "Same or similar names:", NameKeyOf,
     OrderBySurname},
    // Listed after the name check's groups under no heading of its own.
    {ckSurname, "surname", "", "", SurnameKeyOf, OrderBySurname},
}};

constexpr bool RowsInKindOrder() {
  for (std::size_t n = 0; n < kCheckTable.size(); ++n) {
    if (kCheckTable[n].kind != n) return false;
  }
  return true;
}
static_assert(RowsInKindOrder(), "one row per CheckKind, in the order of the kinds");

constexpr bool EveryRowNamed() {
  for (const Check& check : kCheckTable) {
    if (check.name.empty()) return false;
  }
  return true;
}
static_assert(EveryRowNamed(), "every check names its key");

}  // namespace

const std::array<Check, kCheckCount> kChecks = kCheckTable;

std::int32_t MatchKey(const UserRec& record, CheckKind kind) {
  return kChecks[kind].key(record);
}

std::int32_t EmptyFieldKey(CheckKind kind) {
  return MatchKey(UserRec{}, kind);
}

}  // namespace twinsift
