#include "runtime/own_file.h"

#include "runtime/error_numbers.h"
#include "runtime/os.h"

namespace twinsift {

OwnFile ReadOwnFile(const char* name, std::size_t most) {
  OwnFile file;
  const os::Calls& calls = os::Os();
  if (calls.path_kind(name) == os::PathKind::kNone) return file;
  os::Handle handle;
  if (const int error = calls.open_own_read(name, &handle); error != 0) {
    // A file that went away between the look and the open is none.
    const int number = DosErrorNumber(error, IoDirection::kRead);
    file.outcome = number == kErrFileNotFound  ? OwnFile::Outcome::kNone
                   : number == kErrAccessDenied ? OwnFile::Outcome::kRefused
                                                : OwnFile::Outcome::kFailed;
    file.error = error;
    return file;
  }
  file.outcome = OwnFile::Outcome::kRead;
  unsigned char chunk[4096];
  for (;;) {
    const os::IoResult read = calls.read_at(handle, file.bytes.size(), chunk, sizeof chunk);
    if (read.error != 0) {
      file.outcome = OwnFile::Outcome::kFailed;
      file.error = read.error;
      break;
    }
    if (read.bytes == 0) break;
    if (file.bytes.size() + read.bytes > most) {
      file.outcome = OwnFile::Outcome::kTooLarge;
      break;
    }
    file.bytes.append(reinterpret_cast<const char*>(chunk), read.bytes);
  }
  calls.close(handle);
  if (file.outcome != OwnFile::Outcome::kRead) file.bytes.clear();
  return file;
}

}  // namespace twinsift
