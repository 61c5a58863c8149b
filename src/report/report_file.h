// The report: a text file written through a 2048-byte buffer.
//
// Text reaches the file only when the buffer is full and when the file is
// closed, so after an error stop the file holds the whole buffers written
// out before it, and of a write that stored less than it was given, the
// part it stored. Lines end with CR LF; no end-of-file byte follows the
// last line.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "runtime/os.h"
#include "runtime/run_error.h"

namespace twinsift {

inline constexpr std::size_t kReportBufferSize = 2048;
inline constexpr std::string_view kReportLineEnd = "\r\n";

class ReportFile {
 public:
  // Creates the file, or cuts an existing one of that name to nothing. A
  // name that is the file `keep_apart_from` (through a link) or a read-only
  // file is refused as access denied, and the file is left as it is.
  void Create(const char* name, const char* keep_apart_from);
  void Write(std::string_view text);
  void WriteLine(std::string_view text = {});
  // Writes out what is left in the buffer and closes the file.
  void Close();

 private:
  void WriteOutBuffer(IoSite site);

  // Page-aligned and first, with the rest after it in the same page.
  alignas(4096) std::array<unsigned char, kReportBufferSize> buffer_{};
  os::Handle handle_ = -1;
  std::size_t used_ = 0;
};

}  // namespace twinsift
