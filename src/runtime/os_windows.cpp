// The operating-system seam bound to the Windows API.
#include <windows.h>

#include <cstdlib>

#include "runtime/os.h"
#include "runtime/os_shared.h"

namespace twinsift::os {
namespace {

// The program's standard channels 1 and 2 are the process's standard
// output and error; every other handle is a HANDLE the seam handed out.
HANDLE Native(Handle handle) {
  if (handle == kStdOut) return ::GetStdHandle(STD_OUTPUT_HANDLE);
  if (handle == kStdErr) return ::GetStdHandle(STD_ERROR_HANDLE);
  return reinterpret_cast<HANDLE>(handle);
}

int OpenResult(HANDLE file, Handle* handle) {
  if (file == INVALID_HANDLE_VALUE) return static_cast<int>(::GetLastError());
  *handle = reinterpret_cast<Handle>(file);
  return 0;
}

// A directory or a volume label is not a file; hidden, system and read-only
// files are.
PathKind KindOfPath(const char* name) {
  const DWORD attributes = ::GetFileAttributesA(name);
  if (attributes == INVALID_FILE_ATTRIBUTES) return PathKind::kNone;
  constexpr DWORD kVolumeLabel = 0x08;
  if ((attributes & (FILE_ATTRIBUTE_DIRECTORY | kVolumeLabel)) != 0) return PathKind::kDirectory;
  return PathKind::kFile;
}

int OpenRead(const char* name, Sharing sharing, Handle* handle) {
  // Others may read, write and even rename the file while it is read, or
  // only read it.
  const DWORD share = sharing == Sharing::kOthersMayWrite
                          ? FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE
                          : FILE_SHARE_READ;
  return OpenResult(::CreateFileA(name, GENERIC_READ, share, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr),
                    handle);
}

int Create(const char* name, Handle* handle) {
  return OpenResult(::CreateFileA(name, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr),
                    handle);
}

IoResult ReadAt(Handle handle, std::uint64_t offset, unsigned char* into, std::size_t size) {
  IoResult result;
  while (result.bytes < size) {
    OVERLAPPED at = {};
    const std::uint64_t position = offset + result.bytes;
    at.Offset = static_cast<DWORD>(position);
    at.OffsetHigh = static_cast<DWORD>(position >> 32);
    const auto want =
        static_cast<DWORD>(size - result.bytes > 0x40000000 ? 0x40000000 : size - result.bytes);
    DWORD got = 0;
    if (!::ReadFile(Native(handle), into + result.bytes, want, &got, &at)) {
      const DWORD error = ::GetLastError();
      if (error != ERROR_HANDLE_EOF) result.error = static_cast<int>(error);
      break;
    }
    if (got == 0) break;
    result.bytes += got;
  }
  return result;
}

IoResult DiscardFrom(Handle handle, std::uint64_t offset) {
  return DiscardByReading(ReadAt, handle, offset);
}

IoResult Write(Handle handle, const unsigned char* bytes, std::size_t size) {
  IoResult result;
  while (result.bytes < size) {
    const auto want =
        static_cast<DWORD>(size - result.bytes > 0x40000000 ? 0x40000000 : size - result.bytes);
    DWORD put = 0;
    if (!::WriteFile(Native(handle), bytes + result.bytes, want, &put, nullptr)) {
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

int Close(Handle handle) {
  return ::CloseHandle(Native(handle)) ? 0 : static_cast<int>(::GetLastError());
}

bool IsTerminal(Handle handle) {
  DWORD mode = 0;
  return ::GetConsoleMode(Native(handle), &mode) != 0;
}

constexpr Calls kSystemCalls = {KindOfPath, OpenRead, Create,     ReadAt,   DiscardFrom,
                                Write,      Close,    IsTerminal, Terminate};

}  // namespace

const Calls& SystemCalls() {
  return kSystemCalls;
}

}  // namespace twinsift::os
