// The operating-system seam bound to the Windows API.
#include <aclapi.h>
#include <windows.h>

#include <cstdlib>

#include "runtime/os.h"
#include "runtime/os_shared.h"

namespace twinsift::os {
namespace {

// The program's standard channels 0, 1 and 2 are the process's standard
// input, output and error; every other handle is a HANDLE the seam handed
// out.
HANDLE Native(Handle handle) {
  if (handle == kStdIn) return ::GetStdHandle(STD_INPUT_HANDLE);
  if (handle == kStdOut) return ::GetStdHandle(STD_OUTPUT_HANDLE);
  if (handle == kStdErr) return ::GetStdHandle(STD_ERROR_HANDLE);
  return reinterpret_cast<HANDLE>(handle);
}

int Refused(HANDLE file, DWORD error) {
  ::CloseHandle(file);
  return static_cast<int>(error);
}

// The same file: the same volume and the same index on it.
FileId IdOf(const BY_HANDLE_FILE_INFORMATION& info) {
  return {info.dwVolumeSerialNumber, std::uint64_t{info.nFileIndexHigh} << 32 | info.nFileIndexLow};
}

bool IdOfHandle(HANDLE file, FileId* id) {
  BY_HANDLE_FILE_INFORMATION info;
  if (!::GetFileInformationByHandle(file, &info)) return false;
  *id = IdOf(info);
  return true;
}

bool IdOfName(const char* name, FileId* id) {
  const HANDLE other =
      ::CreateFileA(name, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (other == INVALID_HANDLE_VALUE) return false;
  const bool known = IdOfHandle(other, id);
  ::CloseHandle(other);
  return known;
}

// The process's user, or the owner it gives what it makes (an
// administrator's files may belong to the Administrators group).
bool IsOwnSid(PSID sid) {
  HANDLE token;
  if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) return false;
  bool own = false;
  alignas(TOKEN_USER) unsigned char buffer[512];
  DWORD size = 0;
  if (::GetTokenInformation(token, TokenUser, buffer, sizeof buffer, &size))
    own = ::EqualSid(sid, reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid) != FALSE;
  if (!own && ::GetTokenInformation(token, TokenOwner, buffer, sizeof buffer, &size))
    own = ::EqualSid(sid, reinterpret_cast<TOKEN_OWNER*>(buffer)->Owner) != FALSE;
  ::CloseHandle(token);
  return own;
}

// A report another user made keeps its owner and its permissions when it is
// written over, so it is refused; a file system that keeps no owner (FAT)
// has none to compare.
bool OwnedByAnother(HANDLE file) {
  PSID owner = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (::GetSecurityInfo(file, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr,
                        nullptr, &descriptor) != ERROR_SUCCESS) {
    return false;
  }
  const bool another = owner != nullptr && !IsOwnSid(owner);
  ::LocalFree(descriptor);
  return another;
}

// Writes all `size` bytes at the file pointer, or from offset `*at`, in
// pieces of at most 1 GiB, or reports why not.
IoResult WriteAll(HANDLE file, const unsigned char* bytes, std::size_t size,
                  const std::uint64_t* at) {
  IoResult result;
  while (result.bytes < size) {
    const auto want =
        static_cast<DWORD>(size - result.bytes > 0x40000000 ? 0x40000000 : size - result.bytes);
    OVERLAPPED where = {};
    if (at != nullptr) {
      const std::uint64_t offset = *at + result.bytes;
      where.Offset = static_cast<DWORD>(offset);
      where.OffsetHigh = static_cast<DWORD>(offset >> 32);
    }
    DWORD put = 0;
    if (!::WriteFile(file, bytes + result.bytes, want, &put, at != nullptr ? &where : nullptr)) {
      result.error = static_cast<int>(::GetLastError());
      break;
    }
    // A write that stores nothing and names no error: the disk is full.
    if (put == 0) {
      result.error = ERROR_DISK_FULL;
      break;
    }
    result.bytes += put;
  }
  return result;
}

}  // namespace

namespace system {

// A directory or a volume label is not a file; hidden, system and read-only
// files are.
PathKind KindOfPath(const char* name) {
  const DWORD attributes = ::GetFileAttributesA(name);
  if (attributes == INVALID_FILE_ATTRIBUTES) return PathKind::kNone;
  constexpr DWORD kVolumeLabel = 0x08;
  if ((attributes & (FILE_ATTRIBUTE_DIRECTORY | kVolumeLabel)) != 0) return PathKind::kDirectory;
  return PathKind::kFile;
}

// Others may read, write and even rename the file while it is read. Only a
// file on a disk is read: a pipe or a device is refused.
int OpenRead(const char* name, Handle* handle) {
  constexpr DWORD kShare = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  const HANDLE file = ::CreateFileA(name, GENERIC_READ, kShare, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return static_cast<int>(::GetLastError());
  if (::GetFileType(file) != FILE_TYPE_DISK) return Refused(file, ERROR_ACCESS_DENIED);
  *handle = reinterpret_cast<Handle>(file);
  return 0;
}

// A reparse point (a symbolic link or a junction) is opened as itself and
// refused, as is a file with other names or another user's.
int OpenOwnRead(const char* name, Handle* handle) {
  constexpr DWORD kShare = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  const HANDLE file = ::CreateFileA(name, GENERIC_READ, kShare, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) return static_cast<int>(::GetLastError());
  BY_HANDLE_FILE_INFORMATION info;
  if (::GetFileType(file) != FILE_TYPE_DISK || !::GetFileInformationByHandle(file, &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 || info.nNumberOfLinks > 1 ||
      OwnedByAnother(file)) {
    return Refused(file, ERROR_ACCESS_DENIED);
  }
  *handle = reinterpret_cast<Handle>(file);
  return 0;
}

// Shared with readers only, so that a --pairs run can read it meanwhile
// but a second review's open is refused by the system itself: held until
// the handle is closed, or the program ends. A new file takes the
// directory's inherited permissions, as the report does.
int OpenJournal(const char* name, Handle* handle) {
  const HANDLE file =
      ::CreateFileA(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION
               ? kInUse
               : static_cast<int>(error);
  }
  BY_HANDLE_FILE_INFORMATION info;
  if (::GetFileType(file) != FILE_TYPE_DISK || !::GetFileInformationByHandle(file, &info) ||
      (info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_READONLY)) != 0 ||
      info.nNumberOfLinks > 1 || OwnedByAnother(file)) {
    return Refused(file, ERROR_ACCESS_DENIED);
  }
  *handle = reinterpret_cast<Handle>(file);
  return 0;
}

namespace {

// The owner's account name, where the file system keeps owners.
void NameOwner(HANDLE file, char (&into)[64]) {
  PSID owner = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (::GetSecurityInfo(file, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr,
                        nullptr, &descriptor) != ERROR_SUCCESS) {
    return;
  }
  char domain[256];
  DWORD name_size = sizeof into;
  DWORD domain_size = sizeof domain;
  SID_NAME_USE use;
  if (owner == nullptr ||
      !::LookupAccountSidA(nullptr, owner, into, &name_size, domain, &domain_size, &use)) {
    into[0] = '\0';
  }
  ::LocalFree(descriptor);
}

}  // namespace

// Looked at through a handle that may neither read nor write, opened as
// the name itself (a reparse point, a directory too).
void ExplainRefusal(const char* name, Refusal* refusal) {
  *refusal = {};
  const HANDLE file = ::CreateFileA(
      name, READ_CONTROL, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
      OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    if (error == ERROR_FILE_NOT_FOUND) {
      const DWORD directory = ::GetFileAttributesA(".");
      if (directory != INVALID_FILE_ATTRIBUTES && (directory & FILE_ATTRIBUTE_READONLY) != 0)
        refusal->kind = RefusalKind::kReadOnlyDirectory;
    }
    return;
  }
  BY_HANDLE_FILE_INFORMATION info;
  if (::GetFileType(file) == FILE_TYPE_DISK && ::GetFileInformationByHandle(file, &info)) {
    const DWORD attributes = info.dwFileAttributes;
    refusal->kind = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 ? RefusalKind::kLink
                    : (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0   ? RefusalKind::kDirectory
                    : OwnedByAnother(file)                           ? RefusalKind::kAnotherUsers
                    : info.nNumberOfLinks > 1                        ? RefusalKind::kOtherNames
                    : (attributes & FILE_ATTRIBUTE_READONLY) != 0    ? RefusalKind::kReadOnly
                                                                     : RefusalKind::kUnknown;
  } else {
    refusal->kind = RefusalKind::kDevice;
  }
  NameOwner(file, refusal->owner);
  ::CloseHandle(file);
}

// No other program writes the journal while it is held: its end is its
// size.
IoResult Append(Handle handle, const unsigned char* bytes, std::size_t size) {
  LARGE_INTEGER end;
  if (!::GetFileSizeEx(Native(handle), &end)) return {0, static_cast<int>(::GetLastError())};
  const auto at = static_cast<std::uint64_t>(end.QuadPart);
  return WriteAll(Native(handle), bytes, size, &at);
}

int Cut(Handle handle, std::uint64_t size) {
  LARGE_INTEGER at;
  at.QuadPart = static_cast<LONGLONG>(size);
  if (!::SetFilePointerEx(Native(handle), at, nullptr, FILE_BEGIN) ||
      !::SetEndOfFile(Native(handle))) {
    return static_cast<int>(::GetLastError());
  }
  return 0;
}

int Sync(Handle handle) {
  return ::FlushFileBuffers(Native(handle)) ? 0 : static_cast<int>(::GetLastError());
}

// Windows syncs a directory only through a handle opened with backup
// rights, which an operator's program has not; NTFS logs a new name itself.
int SyncDirectory() {
  return 0;
}

// Opened without cutting it first, so that nothing is lost when the name is
// the user file itself, a read-only file (an administrator's open may
// succeed where the attribute forbids writing), a reparse point (a
// symbolic link or a junction, opened as itself, never followed) or a file
// with other names, or one that another user owns: all are refused as
// access denied, and left as they are.
int Create(const char* name, const char* keep_apart_from, Handle* handle) {
  const HANDLE file = ::CreateFileA(name, GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) return static_cast<int>(::GetLastError());
  const bool existed = ::GetLastError() == ERROR_ALREADY_EXISTS;
  if (::GetFileType(file) == FILE_TYPE_DISK) {
    BY_HANDLE_FILE_INFORMATION info;
    if (!::GetFileInformationByHandle(file, &info)) return Refused(file, ::GetLastError());
    constexpr DWORD kRefused = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_REPARSE_POINT;
    FileId other;
    if ((info.dwFileAttributes & kRefused) != 0 || (existed && info.nNumberOfLinks > 1) ||
        (IdOfName(keep_apart_from, &other) && other == IdOf(info)) ||
        (existed && OwnedByAnother(file))) {
      return Refused(file, ERROR_ACCESS_DENIED);
    }
    if (!::SetEndOfFile(file)) return Refused(file, ::GetLastError());
  }
  *handle = reinterpret_cast<Handle>(file);
  return 0;
}

// One read, at most 1 GiB: a file comes back short only where it ends.
IoResult ReadAt(Handle handle, std::uint64_t offset, unsigned char* into, std::size_t size) {
  OVERLAPPED at = {};
  at.Offset = static_cast<DWORD>(offset);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  const auto want = static_cast<DWORD>(size > 0x40000000 ? 0x40000000 : size);
  DWORD got = 0;
  if (!::ReadFile(Native(handle), into, want, &got, &at)) {
    const DWORD error = ::GetLastError();
    return {0, error == ERROR_HANDLE_EOF ? 0 : static_cast<int>(error)};
  }
  return {got, 0};
}

IoResult DiscardFrom(Handle handle, std::uint64_t offset) {
  return DiscardByReading(ReadAt, handle, offset);
}

IoResult Write(Handle handle, const unsigned char* bytes, std::size_t size) {
  return WriteAll(Native(handle), bytes, size, nullptr);
}

int Close(Handle handle) {
  return ::CloseHandle(Native(handle)) ? 0 : static_cast<int>(::GetLastError());
}

bool IsTerminal(Handle handle) {
  DWORD mode = 0;
  return ::GetConsoleMode(Native(handle), &mode) != 0;
}

bool FileOfHandle(Handle handle, FileId* id) {
  return IdOfHandle(Native(handle), id);
}

bool FileOfName(const char* name, FileId* id) {
  return IdOfName(name, id);
}

}  // namespace system

}  // namespace twinsift::os
