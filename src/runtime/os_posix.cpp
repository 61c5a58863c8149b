// The operating-system seam bound to POSIX calls.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/sendfile.h>
#endif

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "runtime/os.h"
#include "runtime/os_shared.h"

namespace twinsift::os {
namespace {

int StatRetrying(const char* name, struct stat* info) {
  int result;
  do {
    result = ::stat(name, info);
  } while (result != 0 && errno == EINTR);
  return result;
}

// The name itself, a link not followed.
int LstatRetrying(const char* name, struct stat* info) {
  int result;
  do {
    result = ::lstat(name, info);
  } while (result != 0 && errno == EINTR);
  return result;
}

int OpenRetrying(const char* name, int flags, mode_t mode = 0) {
  int fd;
  do {
    fd = ::open(name, flags, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

void CloseQuietly(int fd) {
  static_cast<void>(::close(fd));
}

// Blocking again after an open that must not wait (for a FIFO's other end).
int Blocking(int fd) {
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    const int error = errno;
    CloseQuietly(fd);
    return error;
  }
  return 0;
}

// A socket, a device or a FIFO: the open of one fails in ways of its own
// (ENXIO for a socket), which are not the user's to decode.
bool IsSpecialFile(const char* name) {
  struct stat info;
  return StatRetrying(name, &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode);
}

// A report someone else made keeps its owner and mode when it is written
// over: made in advance by a user who may write the data directory, with
// its mode open to all, it would show him every name the operator's run
// writes into it.
bool OwnedByAnother(const char* name) {
  struct stat info;
  return LstatRetrying(name, &info) == 0 && info.st_uid != ::geteuid();
}

FileId IdOf(const struct stat& info) {
  return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

}  // namespace

namespace system {

PathKind KindOfPath(const char* name) {
  struct stat info;
  if (StatRetrying(name, &info) != 0) return PathKind::kNone;
  return S_ISDIR(info.st_mode) ? PathKind::kDirectory : PathKind::kFile;
}

// Only a regular file is read: a FIFO would wait for a writer forever, a
// device such as /dev/zero never ends and a socket cannot be opened at all,
// so the open does not wait and anything else is refused as access denied.
int OpenRead(const char* name, Handle* handle) {
  // POSIX has no sharing modes: a read-only open never keeps other programs
  // from reading or writing the file.
  // Reading leaves even the access time alone where the system lets us;
  // O_NOATIME is refused with EPERM for files of other owners.
  constexpr int kFlags = O_RDONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK;
  int fd = OpenRetrying(name, kFlags | O_NOATIME);
  if (fd < 0 && errno == EPERM) fd = OpenRetrying(name, kFlags);
  if (fd < 0) {
    const int error = errno;  // before the look at the name sets its own
    return IsSpecialFile(name) ? EACCES : error;
  }
  struct stat info;
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    CloseQuietly(fd);
    return EACCES;
  }
  // A regular file never waits, O_NONBLOCK or not: it can stay set.
  *handle = fd;
  return 0;
}

// A failed open of an own file: O_NOFOLLOW's answer to a link, a dangling
// one too, is ELOOP, and a socket cannot be opened at all (ENXIO); both
// are refused as no file of one's own.
int RefusedOpen(const char* name) {
  const int error = errno;
  return error == ELOOP || IsSpecialFile(name) ? EACCES : error;
}

int OpenOwnRead(const char* name, Handle* handle) {
  constexpr int kFlags = O_RDONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW;
  const int fd = OpenRetrying(name, kFlags);
  if (fd < 0) return RefusedOpen(name);
  struct stat info;
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_nlink > 1 ||
      info.st_uid != ::geteuid()) {
    CloseQuietly(fd);
    return EACCES;
  }
  *handle = fd;
  return 0;
}

// The journal is opened as open_own_read's file is, and then locked: the
// lock belongs to this open and goes with it when the program ends,
// however it ends, so a review cut short leaves no stale lock behind. A
// journal made here is for its owner only, whatever the umask.
int OpenJournal(const char* name, Handle* handle) {
  constexpr int kFlags = O_RDWR | O_APPEND | O_NOCTTY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW;
  int fd = OpenRetrying(name, kFlags | O_CREAT | O_EXCL, S_IRUSR | S_IWUSR);
  const bool made_here = fd >= 0;
  if (fd < 0 && errno == EEXIST) fd = OpenRetrying(name, kFlags);
  if (fd < 0) return RefusedOpen(name);
  struct stat info;
  int refused = 0;
  if (::fstat(fd, &info) != 0) {
    refused = errno;
  } else if (!S_ISREG(info.st_mode) || info.st_nlink > 1 || info.st_uid != ::geteuid()) {
    refused = EACCES;
  } else if (made_here && ::fchmod(fd, S_IRUSR | S_IWUSR) != 0) {
    refused = errno;
  } else if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    refused = errno == EWOULDBLOCK ? kInUse : errno;
  }
  if (refused != 0) {
    CloseQuietly(fd);
    return refused;
  }
  *handle = fd;
  return 0;
}

namespace {

RefusalKind KindOfRefused(const char* name, const struct stat& info) {
  if (S_ISLNK(info.st_mode)) {
    struct stat target;
    return StatRetrying(name, &target) == 0 ? RefusalKind::kLink : RefusalKind::kDanglingLink;
  }
  if (S_ISDIR(info.st_mode)) return RefusalKind::kDirectory;
  if (S_ISSOCK(info.st_mode)) return RefusalKind::kSocket;
  if (S_ISFIFO(info.st_mode)) return RefusalKind::kPipe;
  if (!S_ISREG(info.st_mode)) return RefusalKind::kDevice;
  if (info.st_uid != ::geteuid()) return RefusalKind::kAnotherUsers;
  if (info.st_nlink > 1) return RefusalKind::kOtherNames;
  return RefusalKind::kUnknown;
}

// The user's name as /etc/passwd gives it ("name:password:uid:..."), or
// "user " and the number. The program is linked statically, so the C
// library's lookup, which loads the system's name services at run time,
// is not used: a user known only to a directory service shows as a number.
void NameOwner(uid_t owner, char (&into)[64]) {
  std::snprintf(into, sizeof into, "user %lu", static_cast<unsigned long>(owner));
  const int fd = OpenRetrying("/etc/passwd", O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return;
  std::string text;
  char chunk[4096];
  for (ssize_t got; text.size() < (1u << 20) && (got = ::read(fd, chunk, sizeof chunk)) > 0;)
    text.append(chunk, static_cast<std::size_t>(got));
  CloseQuietly(fd);
  const std::string uid = std::to_string(owner);
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string_view line(text.data() + start, end - start);
    const std::size_t first = line.find(':');
    const std::size_t second = line.find(':', first + 1);
    const std::size_t third = line.find(':', second + 1);
    if (third != std::string_view::npos && line.substr(second + 1, third - second - 1) == uid &&
        first > 0 && first < sizeof into) {
      line.substr(0, first).copy(into, first);
      into[first] = '\0';
      return;
    }
    start = end + 1;
  }
}

}  // namespace

void ExplainRefusal(const char* name, Refusal* refusal) {
  *refusal = {};
  struct stat info;
  if (LstatRetrying(name, &info) != 0) {
    if (errno == ENOENT && ::access(".", W_OK) != 0)
      refusal->kind = RefusalKind::kReadOnlyDirectory;
    return;
  }
  refusal->kind = KindOfRefused(name, info);
  NameOwner(info.st_uid, refusal->owner);
}

int Cut(Handle handle, std::uint64_t size) {
  int result;
  do {
    result = ::ftruncate(static_cast<int>(handle), static_cast<off_t>(size));
  } while (result != 0 && errno == EINTR);
  return result == 0 ? 0 : errno;
}

int Sync(Handle handle) {
  int result;
  do {
    result = ::fsync(static_cast<int>(handle));
  } while (result != 0 && errno == EINTR);
  return result == 0 ? 0 : errno;
}

// A file system that cannot sync a directory says EINVAL: its entries are
// then as durable as it makes them.
int SyncDirectory() {
  const int directory = OpenRetrying(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (directory < 0) return errno;
  const int synced = Sync(directory);
  CloseQuietly(directory);
  return synced == EINVAL ? 0 : synced;
}

// The report is never reached through a symbolic link, dangling or not,
// nor written when it has other names (hard links): in a directory others
// may write to, either would let them point the operator's run at a file of
// their choosing. Both are refused as access denied, as is the user file
// itself under another name and a read-only report; what was there is left
// as it is, since nothing is cut before these tests. A report the program
// makes itself is for its owner's eyes only and writable whatever the
// umask. A report of any kind (a FIFO too) that another user owns is
// refused as well, before it is opened. The open does not wait for the
// reader of a FIFO.
int Create(const char* name, const char* keep_apart_from, Handle* handle) {
  constexpr int kFlags = O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW;
  bool made_here = true;
  int fd = OpenRetrying(name, kFlags | O_CREAT | O_EXCL, S_IRUSR | S_IWUSR);
  if (fd < 0 && errno == EEXIST) {
    made_here = false;
    // A FIFO's owner is asked before the open, which refuses a FIFO
    // without a reader; a file's after it, of the file opened, so that no
    // file swapped in meanwhile escapes the question.
    if (IsSpecialFile(name) && OwnedByAnother(name)) return EACCES;
    fd = OpenRetrying(name, kFlags);
  }
  // O_NOFOLLOW's answer to a link: ELOOP, which elsewhere means a path
  // that cannot be resolved.
  if (fd < 0) return errno == ELOOP ? EACCES : errno;
  struct stat report;
  struct stat other;
  int refused = 0;
  if (::fstat(fd, &report) != 0) {
    refused = errno;
  } else if (made_here) {
    if (::fchmod(fd, S_IRUSR | S_IWUSR) != 0) refused = errno;
  } else if (report.st_uid != ::geteuid()) {
    refused = EACCES;
  } else if (S_ISREG(report.st_mode) && report.st_nlink > 1) {
    refused = EACCES;
  } else if (StatRetrying(keep_apart_from, &other) == 0 && IdOf(report) == IdOf(other)) {
    refused = EACCES;
  } else if (S_ISREG(report.st_mode) && (report.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
    refused = EACCES;
  } else if (S_ISREG(report.st_mode) && ::ftruncate(fd, 0) != 0) {
    refused = errno;
  }
  if (refused != 0) {
    CloseQuietly(fd);
    return refused;
  }
  if (!S_ISREG(report.st_mode)) {
    if (const int error = Blocking(fd); error != 0) return error;
  }
  *handle = fd;
  return 0;
}

// One read: a regular file comes back short only where it ends (or,
// rarely, when a signal cut the read short), so asking again at once would
// cost a call for nothing.
IoResult ReadAt(Handle handle, std::uint64_t offset, unsigned char* into, std::size_t size) {
  ssize_t got;
  do {
    got = ::pread(static_cast<int>(handle), into, size, static_cast<off_t>(offset));
  } while (got < 0 && errno == EINTR);
  if (got < 0) return {0, errno};
  return {static_cast<std::size_t>(got), 0};
}

// On Linux the kernel moves the bytes to /dev/null itself, without copying
// them out to the program; elsewhere, or where the file system cannot do
// that, they are read.
IoResult DiscardFrom(Handle handle, std::uint64_t offset) {
#ifdef __linux__
  const int sink = OpenRetrying("/dev/null", O_WRONLY | O_CLOEXEC);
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

// The journal was opened for appending: every write goes to its end.
IoResult Append(Handle handle, const unsigned char* bytes, std::size_t size) {
  return Write(handle, bytes, size);
}

int Close(Handle handle) {
  return ::close(static_cast<int>(handle)) == 0 || errno == EINTR ? 0 : errno;
}

bool IsTerminal(Handle handle) {
  return ::isatty(static_cast<int>(handle)) == 1;
}

bool FileOfHandle(Handle handle, FileId* id) {
  struct stat info;
  if (::fstat(static_cast<int>(handle), &info) != 0) return false;
  *id = IdOf(info);
  return true;
}

bool FileOfName(const char* name, FileId* id) {
  struct stat info;
  if (StatRetrying(name, &info) != 0) return false;
  *id = IdOf(info);
  return true;
}

}  // namespace system

}  // namespace twinsift::os
