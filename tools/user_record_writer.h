// Builds USERFILE.DAT records for the sample file, the benchmarks and the
// tests. The program itself never writes a user data file.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "userfile/user_record.h"

namespace twinsift::tools {

struct UserFields {
  std::string name;
  std::string password;
  std::string phone;
  DayNumber birthdate = kNoDate;
};

// Stores a length byte at `offset` and the text after it, cut at the
// record's end. (Damaged records are made by overwriting the length byte.)
inline void PutString(RecordBytes& record, std::size_t offset, std::string_view text) {
  record[offset] = static_cast<std::uint8_t>(text.size());
  const std::size_t room = kUserRecordSize - offset - 1;
  std::copy_n(text.begin(), std::min(text.size(), room), record.begin() + offset + 1);
}

inline void PutInt32(RecordBytes& record, std::size_t offset, std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  for (std::size_t i = 0; i < 4; ++i)
    record[offset + i] = static_cast<unsigned char>(bits >> (8 * i));
}

inline RecordBytes EncodeUser(const UserFields& user, unsigned char filler = 0) {
  RecordBytes record;
  record.fill(filler);
  PutString(record, kNameOffset, user.name);
  PutString(record, kPasswordOffset, user.password);
  PutString(record, kPhoneOffset, user.phone);
  PutInt32(record, kBirthdateOffset, user.birthdate);
  return record;
}

inline void AppendRecord(std::string& file, const RecordBytes& record) {
  file.append(reinterpret_cast<const char*>(record.data()), record.size());
}

}  // namespace twinsift::tools
