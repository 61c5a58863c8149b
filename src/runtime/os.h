// The seam between the program and the operating system.
//
// Everything the program asks of the platform goes through the function
// table returned by Os(). The table starts out bound to the real system
// calls; tests replace single entries to count calls or to make an operation
// fail with a chosen error. Errors are the platform's own codes (errno, or a
// Windows error code); DosErrorNumber turns them into the program's numbers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace twinsift::os {

// A file as the platform names it: a POSIX descriptor or a Windows HANDLE.
using Handle = std::intptr_t;

struct IoResult {
  std::size_t bytes = 0;  // bytes moved before the error, if any
  int error = 0;          // 0 when the call succeeded
};

enum class PathKind {
  kNone,       // nothing of that name, or the question could not be answered
  kDirectory,  // a directory, or a volume label: nothing to open as a file
  kFile,       // anything else of that name
};

// Which file a handle or a name leads to, whatever names lead to it: the
// device and inode, or the volume and the file index.
struct FileId {
  std::uint64_t volume = 0;
  std::uint64_t index = 0;
  friend bool operator==(const FileId&, const FileId&) = default;
};

// The seam's own errors, beside the platform's (which are never negative).
inline constexpr int kInUse = -1;   // another program holds the journal
inline constexpr int kBroken = -2;  // a break arrived while a read waited

// A break (Ctrl-C, Ctrl-Break) noted since it was last asked for.
enum class Break {
  kNone,
  kShown,     // the terminal has shown "^C" already, as it echoed the key
  kNotShown,  // sent by another program, or not to an echoing terminal
};

// Why the system refuses a name as a file of the program's own user
// (open_own_read's, open_journal's), and whose it is.
enum class RefusalKind {
  kUnknown,            // none of the below, or the system cannot say
  kLink,               // a symbolic link (or a junction) to a file
  kDanglingLink,       // a symbolic link to nothing
  kOtherNames,         // a file with other names (hard links)
  kAnotherUsers,       // another user's file
  kReadOnly,           // a read-only file (Windows)
  kDirectory,          // a directory
  kSocket,             // a socket
  kPipe,               // a FIFO
  kDevice,             // a device
  kReadOnlyDirectory,  // no such file, and the directory takes no new one
};

struct Refusal {
  RefusalKind kind = RefusalKind::kUnknown;
  // The owner's name (or number), where the system keeps owners; empty
  // when it cannot say.
  char owner[64] = {};
};

struct Calls {
  PathKind (*path_kind)(const char* name);
  // Opens an existing regular file for reading only, sharing it with
  // others who read, write or even rename it meanwhile; anything else is
  // refused as access denied. Never waits.
  int (*open_read)(const char* name, Handle* handle);
  // Opens an existing regular file of the program's own user for reading:
  // one reached through a symbolic link, with other names (hard links) or
  // owned by another user (where the file system keeps owners) is refused
  // as access denied, since another user could make the program read a
  // file of his choosing. Never waits.
  int (*open_own_read)(const char* name, Handle* handle);
  // Creates the file, or cuts an existing one to length 0, for writing; a
  // new file is for its owner only. Refused as access denied, and left as
  // it is, when it is read-only, owned by another user (where the file
  // system keeps owners) or the same file as `keep_apart_from`.
  // Never waits.
  int (*create)(const char* name, const char* keep_apart_from, Handle* handle);
  // Reads up to `size` bytes at `offset`: fewer where the file ends, or
  // when a signal cut the read short, and none only at the end.
  IoResult (*read_at)(Handle handle, std::uint64_t offset, unsigned char* into, std::size_t size);
  // Reads everything from `offset` to the end of the file without keeping
  // it; `bytes` is how much there was.
  IoResult (*discard_from)(Handle handle, std::uint64_t offset);
  // Writes all `size` bytes or reports why not.
  IoResult (*write)(Handle handle, const unsigned char* bytes, std::size_t size);
  int (*close)(Handle handle);
  bool (*is_terminal)(Handle handle);
  // True when the screen shows UTF-8 (a POSIX terminal); false when it
  // shows code page 437 bytes as they are (a Windows console).
  bool (*screen_takes_utf8)();
  // The file open as `handle`, and the file `name` leads to; false when
  // there is none or the system cannot say.
  bool (*file_of_handle)(Handle handle, FileId* id);
  bool (*file_of_name)(const char* name, FileId* id);
  // Ends the program with `exit_code` at once: no buffer is written out.
  void (*terminate)(int exit_code);

  // A journal: a small file of the operator's own that grows a whole line
  // at a time and is read back whole.
  // Opens the file for reading and appending, creating it for its owner
  // only when there is none. Refused as access denied, and left as it is,
  // like open_own_read's file (a link, other names, another user's, no
  // regular file). Held for this program alone until it is closed: while
  // it is, another program's open_journal of it comes back with kInUse.
  // Never waits.
  int (*open_journal)(const char* name, Handle* handle);
  // Why `name` was refused as such a file: looked at afresh, never opened
  // for reading or writing.
  void (*explain_refusal)(const char* name, Refusal* refusal);
  // Writes all `size` bytes at the journal's end, or reports why not.
  IoResult (*append)(Handle handle, const unsigned char* bytes, std::size_t size);
  // Cuts the journal to `size` bytes.
  int (*cut)(Handle handle, std::uint64_t size);
  // Returns once what was written to the file is on the disk.
  int (*sync)(Handle handle);
  // Returns once the current directory's entries, a new journal's name
  // among them, are on the disk, where the system can sync a directory.
  int (*sync_directory)();
  // The time: seconds since 1 January 1970, 00:00 UTC.
  std::int64_t (*now)();

  // Standard input.
  // Waits for standard input and reads up to `size` bytes of it, none at
  // its end; comes back with kBroken as its error when a break arrives
  // while it waits.
  IoResult (*read_input)(unsigned char* into, std::size_t size);
  // One key from the terminal that standard input is: not echoed, taken
  // without waiting for Enter, Ctrl-C as the key 3. No bytes at the end of
  // the input; kBroken as with read_input.
  IoResult (*read_key)(unsigned char* key);

  // The console.
  // Opens the null device (or, where there is none, something else that
  // takes no writes) onto every standard channel that is closed, so that no
  // file the program opens later takes the place of one. True when standard
  // output was one of them.
  bool (*guard_standard_channels)();
  // Notes Ctrl-C (and Ctrl-Break, where there is one) instead of ending the
  // program, keeps a closed pipe and a file-size limit from killing it, and
  // ends it at once on a second break while the first waits. A break that
  // the program was started to ignore stays ignored.
  void (*install_break_handler)();
  // The break noted since the last call, if any.
  Break (*take_break)();
  // Clears the screen, cursor at the top left, when standard output is a
  // terminal; does nothing otherwise. Returns the platform error, 0 if none.
  int (*clear_terminal)();
  // True when a write failed with `error` because its reader has gone.
  bool (*is_closed_reader)(int error);
  // Ends the program as a filter ends when its reader has gone: by SIGPIPE
  // on POSIX, with exit code 0 on Windows.
  void (*end_for_closed_reader)();
};

Calls& Os();
// The table bound to the real system calls, for restoring after a test.
const Calls& SystemCalls();

// True when `name` is an existing file that is neither a directory nor a
// volume label. An empty name is false without asking the system, and so is
// a name the query fails on. Read-only, hidden and system files are files
// like any other.
bool FileExists(std::string_view name);

constexpr Handle kStdIn = 0;
constexpr Handle kStdOut = 1;
constexpr Handle kStdErr = 2;
// No channel at all: what is written there goes nowhere.
constexpr Handle kNoChannel = -1;

// Ends the program with `exit_code`: the seam's terminate, and should a
// stand-in come back from it, at once all the same.
[[noreturn]] void End(int exit_code);

// How a line of text ends on this platform's screen.
#ifdef _WIN32
inline constexpr std::string_view kScreenLineEnd = "\r\n";
#else
inline constexpr std::string_view kScreenLineEnd = "\n";
#endif

}  // namespace twinsift::os
