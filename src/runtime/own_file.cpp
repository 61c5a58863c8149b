/*
 * Reads a small file whole into memory, or opens one as a journal and appends lines to it,
 * reaching the system through the table that os::Os() returns. Both openers share one bounded read
 * loop and turn a failed open into an outcome, asking the system for the reason when it is a
 * refusal. The handle of a plain read is closed before returning, while an open journal's passes
 * to the caller, who gives it back for each append along with the journal's current size.
 */
#include "runtime/own_file.h"

#include "runtime/error_numbers.h"

namespace twinsift {
namespace {

// Reads the whole file into `bytes`: kRead, kTooLarge or kFailed.
OwnFile::Outcome ReadWhole(os::Handle handle, std::size_t most, std::string& bytes, int& error) {
  unsigned char chunk[4096];
  for (;;) {
    // The bytes gathered so far are also the file offset, so a short read just makes the next one
    // start where it stopped.
    const os::IoResult read = os::Os().read_at(handle, bytes.size(), chunk, sizeof chunk);
    if (read.error != 0) {
      error = read.error;
      return OwnFile::Outcome::kFailed;
    }
    if (read.bytes == 0) return OwnFile::Outcome::kRead;
    // Tested before appending, so `bytes` never outgrows `most`. With `most` at 5000, a file of
    // exactly 5000 bytes is read whole, and one of 5001 is too large.
    if (bytes.size() + read.bytes > most) return OwnFile::Outcome::kTooLarge;
    bytes.append(reinterpret_cast<const char*>(chunk), read.bytes);
  }
}

}  // namespace

std::string RefusalWords(const os::Refusal& refusal) {
  using os::RefusalKind;
  std::string words;
  switch (refusal.kind) {
    case RefusalKind::kLink:
      words = " is a link";
      break;
    case RefusalKind::kDanglingLink:
      words = " is a link to nothing";
      break;
    case RefusalKind::kOtherNames:
      words = " has other names";
      break;
    case RefusalKind::kAnotherUsers:
      words = " is another user's";
      break;
    case RefusalKind::kReadOnly:
      words = " is read-only";
      break;
    case RefusalKind::kDirectory:
      words = " is a directory";
      break;
    case RefusalKind::kSocket:
      words = " is a socket";
      break;
    case RefusalKind::kPipe:
      words = " is a FIFO";
      break;
    case RefusalKind::kDevice:
      words = " is a device, no file";
      break;
    case RefusalKind::kReadOnlyDirectory:
      // Returns at once, so no owner is added to this wording.
      return " cannot be made: the directory is read-only";
    case RefusalKind::kUnknown:
      words = " is a link, has other names, is another user's or is no file";
      break;
  }
  if (refusal.owner[0] != '\0') words += std::string(", owned by ") + refusal.owner;
  return words;
}

OwnFile ReadOwnFile(const char* name, std::size_t most) {
  OwnFile file;
  const os::Calls& calls = os::Os();
  os::Handle handle;
  if (const int error = calls.open_own_read(name, &handle); error != 0) {
    // A file that went away between the look and the open is none.
    const int number = DosErrorNumber(error, IoDirection::kRead);
    file.outcome = number == kErrFileNotFound   ? OwnFile::Outcome::kNone
                   : number == kErrAccessDenied ? OwnFile::Outcome::kRefused
                                                : OwnFile::Outcome::kFailed;
    file.error = error;
    if (file.outcome == OwnFile::Outcome::kRefused) calls.explain_refusal(name, &file.refusal);
    return file;
  }
  file.outcome = ReadWhole(handle, most, file.bytes, file.error);
  calls.close(handle);
  // A read that stopped early leaves its first chunks here; they are dropped so that no caller
  // takes part of a file for the whole.
  if (file.outcome != OwnFile::Outcome::kRead) file.bytes.clear();
  return file;
}

Journal OpenJournal(const char* name, std::size_t most) {
  Journal journal;
  const os::Calls& calls = os::Os();
  if (const int error = calls.open_journal(name, &journal.handle); error != 0) {
    // The raw error is compared first, so a journal in use is told apart before the mapping to DOS
    // numbers decides between refused and failed.
    journal.outcome = error == os::kInUse ? Journal::Outcome::kInUse
                      : DosErrorNumber(error, IoDirection::kWrite) == kErrAccessDenied
                          ? Journal::Outcome::kRefused
                          : Journal::Outcome::kFailed;
    journal.error = error;
    if (journal.outcome == Journal::Outcome::kRefused)
      calls.explain_refusal(name, &journal.refusal);
    return journal;
  }
  switch (ReadWhole(journal.handle, most, journal.bytes, journal.error)) {
    case OwnFile::Outcome::kRead:
      journal.outcome = Journal::Outcome::kOpen;
      return journal;
    case OwnFile::Outcome::kTooLarge:
      journal.outcome = Journal::Outcome::kTooLarge;
      break;
    // Only kFailed arrives here, with `error` already set by the read.
    default:
      journal.outcome = Journal::Outcome::kUnread;
      break;
  }
  calls.close(journal.handle);
  // The caller gets no handle that is already closed.
  journal.handle = os::kNoChannel;
  journal.bytes.clear();
  return journal;
}

int AppendDurably(os::Handle journal, std::uint64_t size, std::string_view line) {
  const os::Calls& calls = os::Os();
  const os::IoResult put =
      calls.append(journal, reinterpret_cast<const unsigned char*>(line.data()), line.size());
  if (put.error != 0) {
    // The write's error is returned even if this cut fails too.
    if (put.bytes > 0) static_cast<void>(calls.cut(journal, size));
    return put.error;
  }
  // A line the disk may not hold is no verdict: it is cut back before the
  // error is said, or a later run would find it there and follow it.
  if (const int error = calls.sync(journal); error != 0) {
    // The cut needs its own sync to last, which is pointless if the cut failed. The caller gets
    // the first sync's error either way.
    if (calls.cut(journal, size) == 0) static_cast<void>(calls.sync(journal));
    return error;
  }
  return 0;
}

}  // namespace twinsift
