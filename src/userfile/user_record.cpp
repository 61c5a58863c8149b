#include "userfile/user_record.h"

#include <string_view>

namespace twinsift {

DayNumber ReadRecordInt32(RecordView bytes, std::size_t offset) {
  const std::uint32_t value = static_cast<std::uint32_t>(bytes[offset]) |
                              static_cast<std::uint32_t>(bytes[offset + 1]) << 8 |
                              static_cast<std::uint32_t>(bytes[offset + 2]) << 16 |
                              static_cast<std::uint32_t>(bytes[offset + 3]) << 24;
  return static_cast<DayNumber>(value);
}

UserRec DecodeUserRec(RecordView bytes) {
  return {ReadRecordString(bytes, kNameOffset), ReadRecordString(bytes, kPasswordOffset),
          ReadRecordString(bytes, kPhoneOffset), ReadRecordInt32(bytes, kBirthdateOffset)};
}

}  // namespace twinsift
