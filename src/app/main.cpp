// twinsift: lists users of USERFILE.DAT who may have registered twice.
//
// No arguments and no questions: five checks (phone, birthdate, password,
// name, surname) each append a section to TWINSIFT.DUP; the screen shows a
// banner, one line per check and a summary. Every I/O failure ends the
// program on the spot with its error number as the exit code.
#include "app/driver.h"
#include "runtime/console.h"
#include "util/dos_queries.h"

namespace {

// The key index and the group are too large for the stack; they live here,
// for the whole run.
twinsift::ProgramState state;

}  // namespace

int main() {
  using namespace twinsift;
  ConsoleStartUp();
  StartUp(state);
  ShowBanner();
  if (!FileExists(state.user_file_name.view())) {
    ReportMissingUserFile(state);
    return 0;
  }
  RunChecks(state);
  ShowSummary(state);
  return 0;
}
