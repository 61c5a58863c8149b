// Access to USERFILE.DAT: read only, never created or written, and opened so
// that the host system may go on writing it while the program reads.
#pragma once

#include <cstdint>
#include <span>

#include "userfile/record_file.h"
#include "userfile/user_record.h"

namespace twinsift {

class UserFile {
 public:
  // Opens `name` read-only, shared with the host, which may go on writing
  // it: every system the program runs on has the sharing that DOS 3.0
  // brought, so there is no mode to choose.
  void Open(const char* name) { file_.Open(name, kUserRecordSize); }
  bool AtEnd() { return file_.AtEnd(); }
  // The next whole records in order, at most `most`, at least 1, none at
  // the end: their bytes, valid until the next read. A record's number is
  // its position.
  std::span<const unsigned char> ReadOn(std::size_t most) { return file_.ReadOn(most); }
  // Reads past the next record, or all that are left, without decoding.
  void SkipNext() { file_.SkipNext(); }
  void SkipToEnd() { file_.SkipToEnd(); }
  // Whole records after record 0 read or passed over since the open:
  // after SkipToEnd, the users the file holds.
  std::uint64_t UsersPassed() const {
    const std::uint64_t records = file_.RecordsPassed();
    return records == 0 ? 0 : records - 1;
  }
  // Best effort: the whole records from `record_number` on that one fill
  // could read, valid until the next read.
  std::span<const unsigned char> ReadAheadFrom(std::uint32_t record_number) {
    return file_.ReadAheadFrom(record_number);
  }
  // Seeks to record `record_number` and reads it.
  RecordView ReadRecord(std::uint16_t record_number);
  void Close() { file_.Close(); }

 private:
  RecordFile file_;
};

}  // namespace twinsift
