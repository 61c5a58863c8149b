// A file of fixed-size records, opened for reading only.
//
// Reads go through one 256 KiB buffer. Reading in sequence fills the whole
// buffer at a time, so a pass over the file costs one system call per
// buffer, not per record; skipping to the end reads the rest of the file
// without copying it out at all. A read after a seek reads just the record
// asked for, unless the buffer already holds it.
//
// ReadAheadFrom lets a caller that will soon seek to many records fill the
// buffer with the records from one of them on. It is best effort: it never
// stops the program, and a record it could not read is read when it is
// asked for, with any failure reported then, at that read. Opening starts
// afresh: nothing read during an earlier open is served.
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

// Not open, a record file is all zero bytes: a static one costs no memory
// until it is used.
class RecordFile {
 public:
  // Opens a file of `record_size`-byte records.
  void Open(const char* name, std::size_t record_size);
  // True when no byte of the file is left at the current position.
  bool AtEnd();
  // The next records in sequence: as many whole ones as the buffer holds,
  // filling it when it holds none, and at most `most` of them (at least
  // 1). Their bytes stay valid until the next read or seek; none at the
  // end of the file.
  std::span<const unsigned char> ReadOn(std::size_t most);
  // Reads the next record, for a caller that has no use for its bytes.
  void SkipNext();
  // Reads every record left: a file that ends inside a record is a short
  // read.
  void SkipToEnd();
  // The whole records from `record_number` on that one fill of the buffer
  // could read, or none; valid until the next read or seek.
  std::span<const unsigned char> ReadAheadFrom(std::uint32_t record_number);
  // Seek(k) positions at byte k * record size, computed in 32 bits.
  void Seek(std::uint32_t record_number);
  std::span<const unsigned char> ReadAfterSeek();
  // Records read or passed over up to the current position: after
  // SkipToEnd, all the file holds.
  std::uint64_t RecordsPassed() const { return position_ / record_size_; }
  void Close();

 private:
  std::span<const unsigned char> Read(std::size_t fill_size, IoSite site);
  // Makes sure a whole record is buffered at the current position.
  void Buffer(std::size_t fill_size, IoSite site);
  // Bytes of the buffer from the current position on.
  std::size_t BufferedAhead() const;
  // Fills the buffer from the current position, keeping the part of a
  // record already buffered there; the platform's error, or 0.
  int TryFill(std::size_t size);
  void Fill(std::size_t size, IoSite site);

  std::size_t record_size_ = 0;
  std::size_t buffer_capacity_ = 0;  // a whole number of records
  os::Handle handle_ = 0;
  std::uint64_t position_ = 0;
  std::uint64_t buffer_start_ = 0;
  std::size_t buffer_length_ = 0;
  // A failed fill made for the end test, for the next read to report.
  int pending_error_ = 0;
  // Aligned to a cache line, which is what the system's copy into it
  // needs, and sharing its first page with the members above.
  alignas(64) std::array<unsigned char, kRecordBufferSize> buffer_{};
};

}  // namespace twinsift
