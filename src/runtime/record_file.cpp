#include "runtime/record_file.h"

#include <algorithm>

#include "runtime/dos_errors.h"

namespace twinsift {

RecordFile::RecordFile(std::size_t record_size)
    : record_size_(record_size), buffer_capacity_(kRecordBufferSize / record_size * record_size) {}

void RecordFile::Open(const char* name, std::uint8_t open_mode) {
  position_ = 0;
  buffer_start_ = 0;
  buffer_length_ = 0;
  sequential_ = true;
  const int error = os::Os().open_read(name, open_mode, &handle_);
  if (error != 0) RunError(DosErrorNumber(error, IoDirection::kRead), IoSite::kUserFileOpen);
}

bool RecordFile::AtEnd() {
  if (BufferedAhead() == 0) Fill(buffer_capacity_, IoSite::kUserFileEndTest);
  return BufferedAhead() == 0;
}

void RecordFile::ReadNext(std::span<unsigned char> record) {
  Read(record, IoSite::kUserFileRead);
}

void RecordFile::Seek(std::uint32_t record_number) {
  const std::uint32_t offset = record_number * static_cast<std::uint32_t>(record_size_);
  sequential_ = offset == position_;
  position_ = offset;
}

void RecordFile::ReadAfterSeek(std::span<unsigned char> record) {
  Read(record, IoSite::kUserFileReadMember);
}

void RecordFile::Close() {
  const int error = os::Os().close(handle_);
  handle_ = -1;
  if (error != 0) RunError(DosErrorNumber(error, IoDirection::kRead), IoSite::kUserFileClose);
}

void RecordFile::Read(std::span<unsigned char> record, IoSite site) {
  if (BufferedAhead() < record_size_) Fill(sequential_ ? buffer_capacity_ : record_size_, site);
  if (BufferedAhead() < record_size_) RunError(kErrShortRead, site);
  const auto from = buffer_.begin() + static_cast<std::ptrdiff_t>(position_ - buffer_start_);
  std::copy_n(from, std::min(record.size(), record_size_), record.begin());
  position_ += record_size_;
}

std::size_t RecordFile::BufferedAhead() const {
  const std::uint64_t end = buffer_start_ + buffer_length_;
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
