// The floor of a twinsift run: only the work that no implementation can
// avoid. It creates (or cuts to 0) the report, reads the user data file five
// times from start to end in 256 KiB reads, and writes the given number of
// report bytes in 2048-byte writes.
//
//   floor USERFILE REPORT REPORT_BYTES
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr std::size_t kReadSize = 256 * 1024;
constexpr std::size_t kWriteSize = 2048;
constexpr int kWholeReads = 5;

// Page-aligned: the kernel copies into an aligned buffer fastest, and the
// floor must be as fast as the work allows.
alignas(4096) char buffer[kReadSize];

bool ReadWhole(const char* path) {
  const int fd = ::open(path, O_RDONLY);
  if (fd < 0) return false;
  off_t at = 0;
  for (;;) {
    const ssize_t got = ::pread(fd, buffer, sizeof buffer, at);
    if (got < 0) return false;
    if (got == 0) break;
    at += got;
  }
  return ::close(fd) == 0;
}

bool WriteReport(int fd, unsigned long bytes) {
  alignas(4096) static char block[kWriteSize];
  for (unsigned long left = bytes; left > 0;) {
    const std::size_t size = left < kWriteSize ? left : kWriteSize;
    if (::write(fd, block, size) != static_cast<ssize_t>(size)) return false;
    left -= size;
  }
  return ::close(fd) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fputs("usage: floor USERFILE REPORT REPORT_BYTES\n", stderr);
    return 2;
  }
  const int report = ::open(argv[2], O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (report < 0) return 1;
  for (int n = 0; n < kWholeReads; ++n) {
    if (!ReadWhole(argv[1])) return 1;
  }
  return WriteReport(report, std::strtoul(argv[3], nullptr, 10)) ? 0 : 1;
}
