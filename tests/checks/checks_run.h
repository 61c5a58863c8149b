// The run of the checks in-process, as main makes it after its banner, for
// the tests that fault the seam where an end-to-end run cannot.
#pragma once

#include <memory>

#include "checks/scan.h"
#include "runtime/os.h"

namespace twinsift::testing {

// What main keeps in static storage: too large for a stack.
struct Workspace {
  UserFile user_file;
  ReportFile report;
  ScanStorage storage;
};

// Runs every check on USERFILE.DAT in the current directory into
// TWINSIFT.DUP; false, having done nothing, when there is no user file.
inline bool RunChecksHere() {
  if (!os::FileExists("USERFILE.DAT")) return false;
  const auto work = std::make_unique<Workspace>();
  RunChecks("TWINSIFT.DUP", {"USERFILE.DAT", work->user_file, work->report}, work->storage);
  return true;
}

}  // namespace twinsift::testing
