/*
 * Serves fixed-size records from two places: a window of the file held in `buffer_`, and a store
 * of records copied out by `ReadAhead`. `position_` is the byte offset of the next read; seeks and
 * reads move it without touching the file, and `Fill` moves the window to it when too little is
 * buffered. Sequential calls use only the window, while `ReadAfterSeek` tries the store first.
 * `Open` must come before any other call that reads.
 */
#include "runtime/record_file.h"

#include <algorithm>

#include "runtime/dos_errors.h"

namespace twinsift {

// `record_size` must be from 1 to the buffer size. With 100-byte records the buffer takes 2621 of
// them (262100 bytes) and the store 4096, the cap being lower than the 10485 that would fit.
RecordFile::RecordFile(std::size_t record_size)
    : record_size_(record_size),
      buffer_capacity_(kRecordBufferSize / record_size * record_size),
      store_capacity_(std::min(kReadAheadStoreSize / record_size, kReadAheadMaxRecords)) {}

void RecordFile::Open(const char* name, std::uint8_t open_mode) {
  position_ = 0;
  buffer_start_ = 0;
  buffer_length_ = 0;
  ClearStore();
  const int error = os::Os().open_read(name, open_mode, &handle_);
  if (error != 0) RunError(DosErrorNumber(error, IoDirection::kRead), IoSite::kUserFileOpen);
}

// May read from the file. A partial record still counts as data, so the result is false and the
// next read stops with the short-read error.
bool RecordFile::AtEnd() {
  if (BufferedAhead() == 0) Fill(buffer_capacity_, IoSite::kUserFileEndTest);
  return BufferedAhead() == 0;
}

std::span<const unsigned char> RecordFile::ReadNext() {
  return Read(buffer_capacity_, IoSite::kUserFileRead);
}

void RecordFile::SkipNext() {
  Buffer(buffer_capacity_, IoSite::kUserFileRead);
  position_ += record_size_;
}

void RecordFile::SkipToEnd() {
  while (!AtEnd()) {
    const std::size_t whole_records = BufferedAhead() / record_size_;
    // With 250 bytes buffered and 100-byte records, two are skipped, then this refills from the
    // remaining 50.
    if (whole_records == 0) SkipNext();  // refills, or stops with a short read
    position_ += whole_records * record_size_;
  }
}

void RecordFile::ReadAhead(std::span<const std::uint32_t> record_numbers) {
  ClearStore();
  std::size_t first = 0;
  while (first < record_numbers.size() && stored_ < store_capacity_) {
    std::size_t last = first;
    // Grows the cluster while the gap is small and the whole span fits the buffer: 5 and 20 share
    // a fill, 60 starts another.
    while (last + 1 < record_numbers.size() &&
           record_numbers[last + 1] - record_numbers[last] <= kReadAheadGap &&
           (record_numbers[last + 1] - record_numbers[first] + 1) * record_size_ <=
               buffer_capacity_) {
      ++last;
    }
    if (!ReadAheadCluster(record_numbers.subspan(first, last - first + 1))) return;
    first = last + 1;
  }
}

bool RecordFile::ReadAheadCluster(std::span<const std::uint32_t> numbers) {
  const std::uint64_t start = std::uint64_t{numbers.front()} * record_size_;
  const std::size_t size = (numbers.back() - numbers.front() + 1) * record_size_;
  buffer_start_ = start;
  // Emptied first, so a failed read cannot pass old bytes off as the new window.
  buffer_length_ = 0;
  const os::IoResult result = os::Os().read_at(handle_, start, buffer_.data(), size);
  if (result.error != 0) return false;
  buffer_length_ = result.bytes;
  for (std::uint32_t number : numbers) {
    const std::size_t offset = (number - numbers.front()) * record_size_;
    // Numbers ascend, so once one record is cut off by the file's end, the later ones are too.
    if (offset + record_size_ > buffer_length_ || stored_ == store_capacity_) break;
    if (number >= slot_of_.size()) continue;
    std::copy_n(buffer_.begin() + static_cast<std::ptrdiff_t>(offset), record_size_,
                store_.begin() + static_cast<std::ptrdiff_t>(stored_ * record_size_));
    stored_numbers_[stored_++] = number;
    slot_of_[number] = static_cast<std::uint16_t>(stored_);
  }
  return true;
}

void RecordFile::Seek(std::uint32_t record_number) {
  // The product wraps: record 42949673 of 100 bytes lands at byte 4.
  position_ = record_number * static_cast<std::uint32_t>(record_size_);
}

std::span<const unsigned char> RecordFile::ReadAfterSeek() {
  if (const unsigned char* stored = ReadAheadRecord()) {
    position_ += record_size_;
    return {stored, record_size_};
  }
  return Read(record_size_, IoSite::kUserFileReadMember);
}

void RecordFile::Close() {
  ClearStore();
  const int error = os::Os().close(handle_);
  handle_ = -1;
  if (error != 0) RunError(DosErrorNumber(error, IoDirection::kRead), IoSite::kUserFileClose);
}

const unsigned char* RecordFile::ReadAheadRecord() const {
  // A wrapped seek can land inside a record, which no slot holds.
  if (position_ % record_size_ != 0) return nullptr;
  const std::uint64_t number = position_ / record_size_;
  if (number >= slot_of_.size() || slot_of_[number] == 0) return nullptr;
  return store_.data() + (slot_of_[number] - 1) * record_size_;
}

void RecordFile::ClearStore() {
  // Resets just the entries in use, sparing a sweep of the whole table.
  for (std::size_t n = 0; n < stored_; ++n)
    slot_of_[stored_numbers_[n]] = 0;
  stored_ = 0;
}

void RecordFile::Buffer(std::size_t fill_size, IoSite site) {
  if (BufferedAhead() < record_size_) Fill(fill_size, site);
  if (BufferedAhead() < record_size_) RunError(kErrShortRead, site);
}

std::span<const unsigned char> RecordFile::Read(std::size_t fill_size, IoSite site) {
  Buffer(fill_size, site);
  const unsigned char* record = buffer_.data() + (position_ - buffer_start_);
  position_ += record_size_;
  return {record, record_size_};
}

std::size_t RecordFile::BufferedAhead() const {
  const std::uint64_t end = buffer_start_ + buffer_length_;
  // Without the lower bound, a position before the window would count bytes that precede it.
  if (position_ < buffer_start_ || position_ >= end) return 0;
  return static_cast<std::size_t>(end - position_);
}

void RecordFile::Fill(std::size_t size, IoSite site) {
  buffer_start_ = position_;
  buffer_length_ = 0;
  const os::IoResult result = os::Os().read_at(handle_, position_, buffer_.data(), size);
  if (result.error != 0) RunError(DosErrorNumber(result.error, IoDirection::kRead), site);
  buffer_length_ = result.bytes;
}

}  // namespace twinsift
