// Small files of the operator's own, read whole: the verdicts file beside
// the report. One is read only when it is a regular file of this user's
// with no other names, reached through no link; as a journal it is also
// written, a whole line at a time, by one program at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/os.h"

namespace twinsift {

struct OwnFile {
  enum class Outcome {
    kRead,      // `bytes` holds it
    kNone,      // there is no file of that name
    kRefused,   // a link, a file with other names, another user's, no regular file
    kTooLarge,  // more than the most asked for
    kFailed,    // the system's `error`
  };
  Outcome outcome = Outcome::kNone;
  std::string bytes;
  int error = 0;
  os::Refusal refusal;  // why, for kRefused
};

// What is wrong with a refused file, in words that follow its name: " is
// a link, owned by mallory".
std::string RefusalWords(const os::Refusal& refusal);

OwnFile ReadOwnFile(const char* name, std::size_t most);

// A journal held open for appending, made when there was none.
struct Journal {
  enum class Outcome {
    kOpen,      // `handle` holds it, `bytes` what it held
    kInUse,     // another program holds it
    kRefused,   // as OwnFile's
    kTooLarge,  // as OwnFile's
    kFailed,    // the system's `error`, in the open
    kUnread,    // the system's `error`, in a read
  };
  Outcome outcome = Outcome::kFailed;
  os::Handle handle = os::kNoChannel;
  std::string bytes;
  int error = 0;
  os::Refusal refusal;  // why, for kRefused
};

// Closed again on every outcome but kOpen.
Journal OpenJournal(const char* name, std::size_t most);

// Appends `line` in one write and returns once it is on the disk: the
// platform's error, 0 when it is there. A write that fails part way, or
// whose sync fails, is cut off again, so that the journal ends as it did
// (`size` bytes), never in part of a line nor in a line the disk may not
// hold.
int AppendDurably(os::Handle journal, std::uint64_t size, std::string_view line);

}  // namespace twinsift
