#include "userfile/record_file.h"

#include <algorithm>
#include <cstring>

#include "runtime/error_numbers.h"

namespace twinsift {

void RecordFile::Open(const char* name, std::size_t record_size) {
  record_size_ = record_size;
  buffer_capacity_ = buffer_.size() / record_size * record_size;
  position_ = 0;
  buffer_start_ = 0;
  buffer_length_ = 0;
  pending_error_ = 0;
  const int error = os::Os().open_read(name, &handle_);
  if (error != 0) StopOnOsError(error, IoSite::kUserFileOpen);
}

// The end test only asks whether a byte is left. A fill made for it that
// fails is reported by the read that needs the bytes, at that read's place.
bool RecordFile::AtEnd() {
  if (pending_error_ != 0) return false;
  if (BufferedAhead() == 0) pending_error_ = TryFill(buffer_capacity_);
  return pending_error_ == 0 && BufferedAhead() == 0;
}

std::span<const unsigned char> RecordFile::ReadOn(std::size_t most) {
  if (AtEnd()) return {};
  Buffer(buffer_capacity_, IoSite::kUserFileRead);
  const std::size_t count = std::min(BufferedAhead() / record_size_, most);
  const unsigned char* const first = buffer_.data() + (position_ - buffer_start_);
  position_ += count * record_size_;
  return {first, count * record_size_};
}

void RecordFile::SkipNext() {
  Buffer(buffer_capacity_, IoSite::kUserFileRead);
  position_ += record_size_;
}

// What is buffered is passed over; the rest goes by without being copied.
void RecordFile::SkipToEnd() {
  if (pending_error_ != 0) StopOnOsError(pending_error_, IoSite::kUserFileRead);
  const std::uint64_t buffered_end = buffer_start_ + buffer_length_;
  const std::uint64_t from = BufferedAhead() > 0 ? buffered_end : position_;
  const os::IoResult rest = os::Os().discard_from(handle_, from);
  if (rest.error != 0) StopOnOsError(rest.error, IoSite::kUserFileRead);
  const std::uint64_t left = from - position_ + rest.bytes;
  if (left % record_size_ != 0) RunError(kErrShortRead, IoSite::kUserFileRead);
  position_ += left;
  buffer_start_ = position_;
  buffer_length_ = 0;
}

std::span<const unsigned char> RecordFile::ReadAheadFrom(std::uint32_t record_number) {
  Seek(record_number);
  if (BufferedAhead() < record_size_ && TryFill(buffer_capacity_) != 0) return {};
  const std::size_t whole = BufferedAhead() / record_size_ * record_size_;
  return {buffer_.data() + (position_ - buffer_start_), whole};
}

void RecordFile::Seek(std::uint32_t record_number) {
  position_ = record_number * static_cast<std::uint32_t>(record_size_);
  pending_error_ = 0;
}

std::span<const unsigned char> RecordFile::ReadAfterSeek() {
  return Read(record_size_, IoSite::kUserFileReadMember);
}

void RecordFile::Close() {
  const int error = os::Os().close(handle_);
  handle_ = 0;
  if (error != 0) StopOnOsError(error, IoSite::kUserFileClose);
}

// A fill may stop inside a record where the file goes on (a read cut short
// by a signal): the record is read on while reads bring more. One that
// brings nothing finds the end of the file inside the record.
void RecordFile::Buffer(std::size_t fill_size, IoSite site) {
  if (pending_error_ != 0) StopOnOsError(pending_error_, site);
  std::size_t had = BufferedAhead();
  while (had < record_size_) {
    Fill(fill_size, site);
    if (BufferedAhead() <= had) RunError(kErrShortRead, site);
    had = BufferedAhead();
  }
}

std::span<const unsigned char> RecordFile::Read(std::size_t fill_size, IoSite site) {
  Buffer(fill_size, site);
  const unsigned char* record = buffer_.data() + (position_ - buffer_start_);
  position_ += record_size_;
  return {record, record_size_};
}

std::size_t RecordFile::BufferedAhead() const {
  const std::uint64_t end = buffer_start_ + buffer_length_;
  if (position_ < buffer_start_ || position_ >= end) return 0;
  return static_cast<std::size_t>(end - position_);
}

// The part of a record that a short read left is kept, moved to the
// buffer's start, and the read goes on after it.
int RecordFile::TryFill(std::size_t size) {
  const std::size_t kept = BufferedAhead();
  if (kept > 0) std::memmove(buffer_.data(), buffer_.data() + (position_ - buffer_start_), kept);
  buffer_start_ = position_;
  buffer_length_ = kept;
  const os::IoResult result =
      os::Os().read_at(handle_, position_ + kept, buffer_.data() + kept, size - kept);
  if (result.error == 0) buffer_length_ += result.bytes;
  return result.error;
}

void RecordFile::Fill(std::size_t size, IoSite site) {
  if (const int error = TryFill(size); error != 0) StopOnOsError(error, site);
}

}  // namespace twinsift
