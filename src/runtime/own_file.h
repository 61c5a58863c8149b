// A small file of the operator's own read whole: the verdicts file beside
// the report. It is read only when it is a regular file of this user's
// with no other names, reached through no link.
#pragma once

#include <cstddef>
#include <string>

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
};

OwnFile ReadOwnFile(const char* name, std::size_t most);

}  // namespace twinsift
