// A file of fixed-size records, opened for reading only.
//
// Reads go through one 64 KiB buffer. Reading in sequence fills the whole
// buffer at a time, so a pass over the file costs one system call per
// buffer, not per record. After a seek elsewhere only the record asked for
// is read; a seek to the record right after the last one read counts as
// reading on in sequence again, so a run of neighbouring records costs one
// buffer fill. Opening starts with an empty buffer: nothing read during an
// earlier open is ever served again.
//
// Every failure stops the program: the platform's error for a refused open
// or read, and error 100 for a file that ends inside a record.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "runtime/os.h"
#include "runtime/run_error.h"

namespace twinsift {

inline constexpr std::size_t kRecordBufferSize = 64 * 1024;

class RecordFile {
 public:
  explicit RecordFile(std::size_t record_size);

  void Open(const char* name, std::uint8_t open_mode);
  // True when no byte of the file is left at the current position.
  bool AtEnd();
  void ReadNext(std::span<unsigned char> record);
  // Seek(k) positions at byte k * record size, computed in 32 bits.
  void Seek(std::uint32_t record_number);
  void ReadAfterSeek(std::span<unsigned char> record);
  void Close();

 private:
  void Read(std::span<unsigned char> record, IoSite site);
  // Bytes of the buffer from the current position on.
  std::size_t BufferedAhead() const;
  void Fill(std::size_t size, IoSite site);

  std::size_t record_size_;
  std::size_t buffer_capacity_;  // a whole number of records
  os::Handle handle_ = -1;
  std::uint64_t position_ = 0;
  std::uint64_t buffer_start_ = 0;
  std::size_t buffer_length_ = 0;
  bool sequential_ = true;
  std::array<unsigned char, kRecordBufferSize> buffer_{};
};

}  // namespace twinsift
