// The seam between the program and the operating system.
//
// Everything the program asks of the platform goes through the function
// table returned by Os(): opening, reading, writing and closing files, and
// the attribute query behind FileExists. The table starts out bound to the
// real system calls; tests replace single entries to count calls or to make
// an operation fail with a chosen error. Errors are the platform's own codes
// (errno here); DosErrorNumber turns them into the program's error numbers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace twinsift::os {

// A file as the platform names it: a POSIX descriptor or a Windows HANDLE.
using Handle = std::intptr_t;

struct IoResult {
  std::size_t bytes = 0;  // bytes moved before the error, if any
  int error = 0;          // 0 when the call succeeded
};

// DOS file attribute bits, as FileAttributes reports them.
constexpr std::uint8_t kAttrReadOnly = 0x01;
constexpr std::uint8_t kAttrVolumeLabel = 0x08;
constexpr std::uint8_t kAttrDirectory = 0x10;
constexpr std::uint8_t kAttrArchive = 0x20;

struct Calls {
  // Opens an existing file for reading only; `open_mode` is the DOS
  // open-mode byte (0x40 read-only deny-none, 0x00 compatibility).
  int (*open_read)(const char* name, std::uint8_t open_mode, Handle* handle);
  // Creates the file, or cuts an existing one to length 0, for writing.
  int (*create)(const char* name, Handle* handle);
  // Reads up to `size` bytes at `offset`, as many as the file has there.
  IoResult (*read_at)(Handle handle, std::uint64_t offset, unsigned char* into, std::size_t size);
  // Writes all `size` bytes or reports why not.
  IoResult (*write)(Handle handle, const unsigned char* bytes, std::size_t size);
  int (*close)(Handle handle);
  // The DOS attribute bits of a name, or nothing when the query fails.
  std::optional<std::uint8_t> (*file_attributes)(const char* name);
  bool (*is_terminal)(Handle handle);
  // Ends the program with `exit_code` at once: no buffer is written out.
  void (*terminate)(int exit_code);
};

Calls& Os();
// The table bound to the real system calls, for restoring after a test.
const Calls& SystemCalls();

constexpr Handle kStdOut = 1;
constexpr Handle kStdErr = 2;

// The version this platform answers when the program asks for the DOS
// version: 5.0, so the user data file is always opened deny-none.
constexpr std::uint16_t kReportedDosVersion = 0x0500;

}  // namespace twinsift::os
