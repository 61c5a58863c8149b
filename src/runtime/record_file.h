// A file of fixed-size records, opened for reading only.
//
// Reads go through one 256 KiB buffer. Reading in sequence fills the whole
// buffer at a time, so a pass over the file costs one system call per
// buffer, not per record. A read after a seek reads just the record asked
// for, unless the buffer or the read-ahead store already holds it.
//
// ReadAhead lets a caller that knows which records it will seek to next
// have them read in a few fills of neighbouring records instead of one
// system call each. It is best effort: a record it could not read is read
// when it is asked for, and any failure is reported then, at that read.
// Opening starts afresh: nothing read during an earlier open is served.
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

inline constexpr std::size_t kRecordBufferSize = 256 * 1024;
inline constexpr std::size_t kReadAheadStoreSize = 1024 * 1024;
inline constexpr std::size_t kReadAheadMaxRecords = 4096;
// Wanted records at most this many records apart are read in one fill:
// reading a few records nobody asked for costs less than a system call.
inline constexpr std::uint32_t kReadAheadGap = 32;

class RecordFile {
 public:
  explicit RecordFile(std::size_t record_size);

  void Open(const char* name, std::uint8_t open_mode);
  // True when no byte of the file is left at the current position.
  bool AtEnd();
  // The next record's bytes, valid until the next read or seek.
  std::span<const unsigned char> ReadNext();
  // Reads the next record like ReadNext, for a caller that has no use for
  // its bytes: they are read from the file but not copied out.
  void SkipNext();
  // Reads every record left, like AtEnd and SkipNext until the end, a
  // buffer at a time: a file that ends inside a record is a short read.
  void SkipToEnd();
  // Record numbers in ascending order that are about to be sought and read;
  // replaces what an earlier call read ahead.
  void ReadAhead(std::span<const std::uint32_t> record_numbers);
  // Seek(k) positions at byte k * record size, computed in 32 bits.
  void Seek(std::uint32_t record_number);
  std::span<const unsigned char> ReadAfterSeek();
  void Close();

  std::size_t read_ahead_capacity() const { return store_capacity_; }

 private:
  std::span<const unsigned char> Read(std::size_t fill_size, IoSite site);
  // Makes sure a whole record is buffered at the current position.
  void Buffer(std::size_t fill_size, IoSite site);
  // Bytes of the buffer from the current position on.
  std::size_t BufferedAhead() const;
  void Fill(std::size_t size, IoSite site);
  // The store slot holding the record at the current position, if any.
  const unsigned char* ReadAheadRecord() const;
  // Reads the records named in `numbers`, all close together, with one
  // fill; false if the read failed.
  bool ReadAheadCluster(std::span<const std::uint32_t> numbers);

  std::size_t record_size_;
  std::size_t buffer_capacity_;  // a whole number of records
  std::size_t store_capacity_;   // records
  os::Handle handle_ = -1;
  std::uint64_t position_ = 0;
  std::uint64_t buffer_start_ = 0;
  std::size_t buffer_length_ = 0;
  // Forgets what was read ahead.
  void ClearStore();

  std::size_t stored_ = 0;
  std::array<unsigned char, kRecordBufferSize> buffer_;
  std::array<std::uint32_t, kReadAheadMaxRecords> stored_numbers_;
  // For record numbers below 65536: 1 + the store slot holding the record,
  // or 0. Only the numbers in stored_numbers_ are ever non-zero.
  std::array<std::uint16_t, 65536> slot_of_{};
  std::array<unsigned char, kReadAheadStoreSize> store_;
};

}  // namespace twinsift
