#include "report/report_file.h"

#include <algorithm>

namespace twinsift {

void ReportFile::Create(const char* name, const char* keep_apart_from) {
  used_ = 0;
  const int error = os::Os().create(name, keep_apart_from, &handle_);
  if (error != 0) StopOnOsError(error, IoSite::kReportCreate);
}

// The buffer is written out the moment it is full, so a stop at any later
// point finds every full buffer on disk.
void ReportFile::Write(std::string_view text) {
  while (!text.empty()) {
    const std::size_t room = std::min(text.size(), buffer_.size() - used_);
    std::copy_n(text.data(), room, buffer_.data() + used_);
    used_ += room;
    text.remove_prefix(room);
    if (used_ == buffer_.size()) WriteOutBuffer(IoSite::kReportWrite);
  }
}

void ReportFile::WriteLine(std::string_view text) {
  Write(text);
  Write(kReportLineEnd);
}

void ReportFile::Close() {
  WriteOutBuffer(IoSite::kReportClose);
  const int error = os::Os().close(handle_);
  handle_ = -1;
  if (error != 0) StopOnOsError(error, IoSite::kReportClose);
}

void ReportFile::WriteOutBuffer(IoSite site) {
  if (used_ == 0) return;
  WriteAllOrStop(handle_, buffer_.data(), used_, site);
  used_ = 0;
}

}  // namespace twinsift
