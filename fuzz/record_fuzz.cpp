// Fuzz target: one user record through decoding, the five match keys, a
// date picture and the report line.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "checks/checks.h"
#include "report/report_format.h"
#include "userfile/user_record.h"
#include "util/date_picture.h"
#include "util/dates.h"

namespace {

using namespace twinsift;

// The trap stays in builds with NDEBUG, where an assert would vanish, so a broken rule still ends
// the run.
void Require(bool holds) {
  if (!holds) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Zeroed first, so an input shorter than a record still gives a whole one, its tail all zero
  // bytes.
  RecordBytes record{};
  std::memcpy(record.data(), data, size < record.size() ? size : record.size());
  // Bytes past the record choose a date picture.
  const std::string_view extra =
      size > record.size() ? std::string_view(reinterpret_cast<const char*>(data) + record.size(),
                                              size - record.size())
                           : std::string_view();

  const UserRec user = DecodeUserRec(record);
  const std::int32_t phone = MatchKey(user, ckPhone);
  Require(phone >= 0 && phone <= 1999999999);
  Require(MatchKey(user, ckBirthdate) == user.birthdate);
  for (CheckKind kind : {ckPassword, ckName, ckSurname}) {
    const std::int32_t key = MatchKey(user, kind);
    // The key splits into thousands of at most 255 and a rest of at most 666: 255666 passes, while
    // 1700 is in range but fails on its rest of 700.
    Require(key >= 0 && key <= 255666 && key % 1000 <= 666);
  }

  // The input's size serves as the record number and wraps at 65536, so it has at most five
  // digits.
  const DupEntry entry{PString<kListedNameLength>{user.name},
                       PString<kListedPhoneLength>{user.phone},
                       PString<kListedPasswordLength>{user.password},
                       static_cast<std::uint16_t>(size), user.birthdate};
  std::array<char, MemberLinesRoom(1)> lines;
  const std::uint16_t alone = 0;
  const std::size_t length = PutMemberLines({&entry, 1}, {&alone, 1}, lines.data());
  // Only the phone and a password longer than 12 change the length: both empty give 57, a phone of
  // 12 with a password of 14 gives 71.
  Require(length == 5 + 1 + 24 + 1 + entry.phone.size() + 2 + 8 + 2 +
                        (entry.password.size() > 12 ? entry.password.size() : 12) + 2);

  const testing::DatePicture formatted = testing::FormatDatePicture(extra, user.birthdate);
  const std::array<char, 8> short_date = ShortDate(user.birthdate);
  Require(testing::FormatDatePicture("mm-dd-yy", user.birthdate).view() ==
          std::string_view(short_date.data(), short_date.size()));
  // The picture sets the length up to a cap of 20: 7 bytes give 7, 25 give 20.
  Require(formatted.size() == (extra.size() < 20 ? extra.size() : 20));
  return 0;
}
