/*
 * Turns one user's fields into 32-bit values, so that users who have something in common can be
 * found by equal numbers. FeatureValue turns blank users away, then takes a hash or number already
 * held in PairFields, hashes several fields together, or reads one of the user's check keys. A
 * missing field gives no value instead of a common one, which would tie together all users who
 * lack it. Since unequal texts can hash alike, AgreeOnAllBut compares the stored texts themselves.
 */
#include "pairs/compare/features.h"

#include <string_view>

#include "util/text_hash.h"

namespace twinsift {
namespace {

// Two different values that hash alike only count as one value; the
// levels always compare the texts themselves.
template <std::size_t Max>
std::optional<std::uint32_t> TextValue(const HashedText<Max>& text) {
  if (text.empty()) return std::nullopt;
  return text.hash();
}

// The caller says whether the field is missing, since no sound key is set aside to mean that. The
// cast keeps distinct keys distinct, negative ones too.
std::optional<std::uint32_t> SoundValue(bool missing, std::int32_t sound) {
  if (missing) return std::nullopt;
  return static_cast<std::uint32_t>(sound);
}

std::optional<std::uint32_t> WholeNameValue(const PairFields& fields) {
  std::string_view a = fields.first.folded.view();
  std::string_view b = fields.family.folded.view();
  if (a.empty() && b.empty()) return std::nullopt;
  // Sorting makes the order of the names irrelevant: ANNA LEE and LEE ANNA both hash ANNA, then
  // LEE. A lone name comes second, after the empty text.
  if (b < a) std::swap(a, b);
  // A separator no letter can be, so that AB + C and A + BC differ.
  return TextHash(b, TextHash(a) ^ 0x2Fu);
}

bool AnyNameHeld(const PairFields& f) {
  return !f.first.missing() || !f.family.missing();
}

// The stored texts of the fields not left out, each behind a separator;
// none when all of them are empty: no value is shared by users who have
// nothing.
std::optional<std::uint32_t> StoredFieldsValue(const PairFields& f,
                                               std::optional<FieldGroup> left_out) {
  // An empty optional equals no group, so std::nullopt keeps all four.
  const auto kept = [&left_out](FieldGroup group) { return left_out != group; };
  bool any = false;
  std::uint64_t hash = kTextHashStart;
  const auto add = [&hash](std::string_view text) { hash = TextHash(text, hash ^ 0x1Fu); };
  if (kept(FieldGroup::kNames)) {
    // A name without letters or a phone with under seven digits doesn't count as held, yet its
    // text still goes into the hash.
    any = any || AnyNameHeld(f);
    add(f.first.stored.view());
    add(f.family.stored.view());
  }
  if (kept(FieldGroup::kPhone)) {
    any = any || !f.phone_missing();
    add(f.phone.view());
  }
  if (kept(FieldGroup::kBirthdate)) {
    any = any || f.birthdate != kNoDate;
    const auto day = static_cast<std::uint32_t>(f.birthdate);
    // Shifts fix the byte order, lowest first, whatever the machine's own.
    const char bytes[4] = {static_cast<char>(day), static_cast<char>(day >> 8),
                           static_cast<char>(day >> 16), static_cast<char>(day >> 24)};
    add({bytes, 4});
  }
  if (kept(FieldGroup::kPassword)) {
    any = any || !f.password_missing();
    add(f.password.view());
  }
  if (!any) return std::nullopt;
  return static_cast<std::uint32_t>(hash);
}

// Each check's key of an empty field, worked out once: every user is asked.
const std::array<std::int32_t, kCheckCount>& EmptyFieldKeys() {
  static const std::array<std::int32_t, kCheckCount> keys = [] {
    std::array<std::int32_t, kCheckCount> empty{};
    for (const Check& check : kChecks)
      empty[check.kind] = EmptyFieldKey(check.kind);
    return empty;
  }();
  return keys;
}

}  // namespace

// Must cover the same fields as StoredFieldsValue, group by group. Unlike it, this has no test for
// emptiness: two users whose kept fields are all empty agree.
bool AgreeOnAllBut(const PairFields& a, const PairFields& b, std::optional<FieldGroup> left_out) {
  const auto kept = [&left_out](FieldGroup group) { return left_out != group; };
  return (!kept(FieldGroup::kNames) ||
          (a.first.stored == b.first.stored && a.family.stored == b.family.stored)) &&
         (!kept(FieldGroup::kPhone) || a.phone == b.phone) &&
         (!kept(FieldGroup::kBirthdate) || a.birthdate == b.birthdate) &&
         (!kept(FieldGroup::kPassword) || a.password == b.password);
}

std::optional<std::uint32_t> FeatureValue(Feature feature, const FeatureSource& user) {
  const PairFields& f = user.fields;
  // A blank record shares nothing, so it is no one's twin.
  if (f.blank()) return std::nullopt;
  switch (feature) {
    case Feature::kFirstStored:
      return f.first.missing() ? std::nullopt : TextValue(f.first.stored);
    case Feature::kFirstFolded:
      return TextValue(f.first.folded);
    case Feature::kFirstSound:
      return SoundValue(f.first.missing(), f.first.sound);
    case Feature::kFamilyStored:
      return f.family.missing() ? std::nullopt : TextValue(f.family.stored);
    case Feature::kFamilyFolded:
      return TextValue(f.family.folded);
    case Feature::kFamilySound:
      return SoundValue(f.family.missing(), f.family.sound);
    case Feature::kPhoneText:
      return f.phone_missing() ? std::nullopt : TextValue(f.phone);
    case Feature::kPhoneNumber:
      return f.phone_missing() ? std::nullopt : TextValue(f.digits);
    case Feature::kLastSeven:
      if (f.phone_missing()) return std::nullopt;
      // The test above ensures at least seven digits, so the subtraction can't wrap: 2065550143
      // has ten, and from position 3 leaves 5550143.
      return TextHash(f.digits.view().substr(f.digits.size() - kLeastPhoneDigits));
    case Feature::kBirthdate:
      if (f.birthdate == kNoDate) return std::nullopt;
      return static_cast<std::uint32_t>(f.birthdate);
    case Feature::kPassword:
      return TextValue(f.password);
    case Feature::kPasswordUpper:
      return TextValue(f.password_upper);
    case Feature::kPasswordSound:
      return SoundValue(f.password_missing(), f.password_sound);
    case Feature::kWholeName:
      return WholeNameValue(f);
    case Feature::kWholeUser:
      return StoredFieldsValue(f, std::nullopt);
    case Feature::kAllButNames:
    case Feature::kAllButPhone:
    case Feature::kAllButBirthdate:
    case Feature::kAllButPassword:
      return StoredFieldsValue(f, LeftOutBy(feature));
    // Later check features have no enumerator, match no case and also arrive below the switch.
    case Feature::kFirstCheckKey:
      break;
  }
  // With 19 field features, feature 21 is check 2. The index isn't tested, so `feature` must be
  // below kFeatureCount.
  const std::size_t check = static_cast<std::size_t>(feature) - kFieldFeatureCount;
  const std::int32_t key = user.check_keys[check];
  if (key == EmptyFieldKeys()[check]) return std::nullopt;
  return static_cast<std::uint32_t>(key);
}

}  // namespace twinsift
