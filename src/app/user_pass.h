// One pass over the user data file: the users that take part, in record
// order, and the rest passed over to the end of the file.
#pragma once

#include <cstdint>

#include "app/key_index.h"
#include "userfile/user_file.h"

namespace twinsift {

// Record 0 is skipped; users after the 10000th are read to the end of the
// file but not taken. A user's number is its record's position, counted
// over every record read, so that record 0 is never taken for a user, even
// when the file was still empty at the first end test and had records at
// the next. `take(record, record_number)` sees each user; returns the
// whole records after record 0 at the end of the pass.
template <typename Take>
std::uint64_t PassOverUsers(UserFile& file, const char* name, Take take) {
  file.Open(name);
  std::uint32_t next_record_number = 0;
  if (!file.AtEnd()) {
    file.SkipNext();
    next_record_number = 1;
  }
  std::size_t taken = 0;
  while (taken < kKeyIndexCapacity && !file.AtEnd()) {
    const std::uint32_t record_number = next_record_number++;
    const RecordView record = file.ReadNext();
    if (record_number == 0) continue;
    take(record, static_cast<std::uint16_t>(record_number));
    ++taken;
  }
  file.SkipToEnd();
  const std::uint64_t users = file.UsersPassed();
  file.Close();
  return users;
}

}  // namespace twinsift
