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

// Stores a length byte at `offset` and the text after it. A text longer than
// the room up to the record's end is cut there; the length byte is written
// as given, so damaged records can be built too.
inline void PutString(RecordBytes& record, std::size_t offset, std::string_view text,
                      std::uint8_t length) {
  record[offset] = length;
  const std::size_t room = kUserRecordSize - offset - 1;
  std::copy_n(text.begin(), std::min(text.size(), room), record.begin() + offset + 1);
}

inline void PutString(RecordBytes& record, std::size_t offset, std::string_view text) {
  PutString(record, offset, text, static_cast<std::uint8_t>(text.size()));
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
