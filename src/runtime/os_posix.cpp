// The operating-system seam bound to POSIX calls.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/sendfile.h>
#endif

#include <cerrno>
#include <cstdlib>

#include "runtime/os.h"
#include "runtime/os_shared.h"

namespace twinsift::os {
namespace {

PathKind KindOfPath(const char* name) {
  struct stat info;
  if (::stat(name, &info) != 0) return PathKind::kNone;
  return S_ISDIR(info.st_mode) ? PathKind::kDirectory : PathKind::kFile;
}

int OpenRead(const char* name, Sharing /*sharing*/, Handle* handle) {
  // POSIX has no sharing modes: a read-only open never keeps other programs
  // from reading or writing the file.
  // Reading leaves even the access time alone where the system lets us;
  // O_NOATIME is refused with EPERM for files of other owners.
  int fd;
  do {
    fd = ::open(name, O_RDONLY | O_NOCTTY | O_CLOEXEC | O_NOATIME);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0 && errno == EPERM) {
    do {
      fd = ::open(name, O_RDONLY | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
  }
  if (fd < 0) return errno;
  *handle = fd;
  return 0;
}

int Create(const char* name, Handle* handle) {
  int fd;
  do {
    fd = ::open(name, O_WRONLY | O_CREAT | O_TRUNC | O_NOCTTY | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return errno;
  *handle = fd;
  return 0;
}

IoResult ReadAt(Handle handle, std::uint64_t offset, unsigned char* into, std::size_t size) {
  IoResult result;
  while (result.bytes < size) {
    const ssize_t got = ::pread(static_cast<int>(handle), into + result.bytes, size - result.bytes,
                                static_cast<off_t>(offset + result.bytes));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      result.error = errno;
      break;
    }
    if (got == 0) break;
    result.bytes += static_cast<std::size_t>(got);
  }
  return result;
}

// On Linux the kernel moves the bytes to /dev/null itself, without copying
// them out to the program; elsewhere, or where the file system cannot do
// that, they are read.
IoResult DiscardFrom(Handle handle, std::uint64_t offset) {
#ifdef __linux__
  int sink;
  do {
    sink = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  } while (sink < 0 && errno == EINTR);
  if (sink >= 0) {
    IoResult total;
    auto at = static_cast<off_t>(offset);
    for (;;) {
      const ssize_t moved = ::sendfile(sink, static_cast<int>(handle), &at, 1 << 30);
      if (moved < 0 && errno == EINTR) continue;
      if (moved < 0 && total.bytes == 0 && (errno == EINVAL || errno == ENOSYS)) break;
      if (moved < 0) total.error = errno;
      if (moved <= 0) {
        ::close(sink);
        return total;
      }
      total.bytes += static_cast<std::size_t>(moved);
    }
    ::close(sink);
  }
#endif
  return DiscardByReading(ReadAt, handle, offset);
}

IoResult Write(Handle handle, const unsigned char* bytes, std::size_t size) {
  IoResult result;
  while (result.bytes < size) {
    const ssize_t put =
        ::write(static_cast<int>(handle), bytes + result.bytes, size - result.bytes);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) {
      result.error = errno;
      break;
    }
    // A write that stores nothing and names no error: the disk is full.
    if (put == 0) {
      result.error = ENOSPC;
      break;
    }
    result.bytes += static_cast<std::size_t>(put);
  }
  return result;
}

int Close(Handle handle) {
  return ::close(static_cast<int>(handle)) == 0 || errno == EINTR ? 0 : errno;
}

bool IsTerminal(Handle handle) {
  return ::isatty(static_cast<int>(handle)) == 1;
}

constexpr Calls kSystemCalls = {KindOfPath, OpenRead, Create,     ReadAt,   DiscardFrom,
                                Write,      Close,    IsTerminal, Terminate};

}  // namespace

const Calls& SystemCalls() {
  return kSystemCalls;
}

}  // namespace twinsift::os
