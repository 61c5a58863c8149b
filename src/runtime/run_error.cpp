#include "runtime/run_error.h"

#include <cstdio>

#include "runtime/error_numbers.h"
#include "runtime/os.h"

namespace twinsift {
namespace {

constexpr std::uint32_t kUserFileUnit = 0x0003;

IoDirection DirectionAt(IoSite site) {
  return static_cast<std::uint32_t>(site) >> 16 == kUserFileUnit || site == IoSite::kInputRead
             ? IoDirection::kRead
             : IoDirection::kWrite;
}

}  // namespace

std::string RunErrorMessage(int number, IoSite site) {
  const auto code = static_cast<std::uint32_t>(site);
  char text[40];
  std::snprintf(text, sizeof text, "Runtime error %03d at %04X:%04X.", number % 1000,
                static_cast<unsigned>(code >> 16), static_cast<unsigned>(code & 0xFFFF));
  return text;
}

void RunError(int number, IoSite site) {
  RunErrorOn(os::kStdErr, number, site);
}

void RunErrorOn(os::Handle channel, int number, IoSite site) {
  ErrorLineOn(channel, RunErrorMessage(number, site));
  os::End(number);
}

// Nothing is left to report a failure of this write to.
void ErrorLineOn(os::Handle channel, std::string_view text) {
  if (channel == os::kNoChannel) return;
  std::string line{text};
  line += os::kScreenLineEnd;
  static_cast<void>(
      os::Os().write(channel, reinterpret_cast<const unsigned char*>(line.data()), line.size()));
}

// No room for a new directory entry or inode when the report is created is
// a refused create, not a full disk: nothing was written yet.
void StopOnOsError(int platform_error, IoSite site) {
  const int number = DosErrorNumber(platform_error, DirectionAt(site));
  RunError(site == IoSite::kReportCreate && number == kErrDiskFull ? kErrAccessDenied : number,
           site);
}

void WriteAllOrStop(os::Handle handle, const unsigned char* bytes, std::size_t size, IoSite site) {
  const os::IoResult result = os::Os().write(handle, bytes, size);
  if (result.error != 0) StopOnOsError(result.error, site);
  if (result.bytes < size) RunError(kErrDiskFull, site);
}

}  // namespace twinsift
