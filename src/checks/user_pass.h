// One pass over the user data file: the users that take part, in record
// order, and the rest passed over to the end of the file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "checks/key_index.h"
#include "userfile/user_file.h"

namespace twinsift {

// Record 0 is skipped; users after the first `capacity` are read to the
// end of the file but not taken. A user's number is its record's position,
// counted over every record read, so that record 0 is never taken for a
// user, even when the file was still empty at the first end test and had
// records at the next. `take(record, record_number)` sees each user; returns the
// whole records after record 0 that the pass saw.
//
// A pass ends where it meets the end of the file, even when the host cut
// the file short and wrote it again meanwhile: the records it never saw
// are no users of its, and certainly none past the last it takes.
template <typename Take>
std::uint64_t PassOverUsers(UserFile& file, const char* name, std::size_t capacity, Take take) {
  file.Open(name);
  std::uint32_t next_record_number = 0;
  if (!file.AtEnd()) {
    file.SkipNext();
    next_record_number = 1;
  }
  std::size_t taken = 0;
  bool at_end = false;
  while (taken < capacity && !at_end) {
    // Record 0 comes first if the file was still empty at the first test.
    const std::size_t wanted = capacity - taken + (next_record_number == 0 ? 1 : 0);
    const std::span<const unsigned char> records = file.ReadOn(wanted);
    at_end = records.empty();
    for (std::size_t at = 0; at < records.size(); at += kUserRecordSize) {
      const std::uint32_t record_number = next_record_number++;
      if (record_number == 0) continue;
      take(RecordView{records.data() + at, kUserRecordSize},
           static_cast<std::uint16_t>(record_number));
      ++taken;
    }
  }
  if (!at_end && !file.AtEnd()) file.SkipToEnd();
  const std::uint64_t users = file.UsersPassed();
  file.Close();
  return users;
}

// What standard error says after a pass that took at most `taken` users
// of a file that held more, or nothing: "... only the first 10000 were
// checked."
inline std::string UsersLeftOutNotice(const char* user_file_name, std::uint64_t users_in_file,
                                      std::size_t taken, std::string_view done) {
  if (users_in_file <= taken) return {};
  return std::string("twinsift: ") + user_file_name + " holds " + std::to_string(users_in_file) +
         " users; only the first " + std::to_string(taken) + " were " + std::string(done) + ".";
}

}  // namespace twinsift
