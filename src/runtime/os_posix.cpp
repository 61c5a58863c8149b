// The operating-system seam bound to POSIX calls.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "runtime/os.h"
#include "runtime/os_shared.h"

namespace twinsift::os {
namespace {

int OpenRead(const char* name, std::uint8_t /*open_mode*/, Handle* handle) {
  // POSIX has no sharing modes: a read-only open never keeps other programs
  // from reading or writing the file, which is what deny-none asks for.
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

std::optional<std::uint8_t> FileAttributes(const char* name) {
  struct stat info;
  if (::stat(name, &info) != 0) return std::nullopt;
  std::uint8_t attributes = S_ISDIR(info.st_mode) ? kAttrDirectory : kAttrArchive;
  if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) attributes |= kAttrReadOnly;
  return attributes;
}

bool IsTerminal(Handle handle) {
  return ::isatty(static_cast<int>(handle)) == 1;
}

constexpr Calls kSystemCalls = {OpenRead, Create,         ReadAt,     Write,
                                Close,    FileAttributes, IsTerminal, Terminate};

}  // namespace

const Calls& SystemCalls() {
  return kSystemCalls;
}

}  // namespace twinsift::os
