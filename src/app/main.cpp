// twinsift: lists users of USERFILE.DAT who may have registered twice.
//
// No arguments and no questions: five checks (phone, birthdate, password,
// name, surname) each append a section to TWINSIFT.DUP; the screen shows a
// banner, one line per check and a summary.
#include <string_view>

#include "app/dupscan.h"
#include "runtime/console.h"
#include "util/dos_queries.h"

namespace twinsift {
namespace {

constexpr std::string_view kVersion = "1.1";
constexpr std::string_view kUserFileName = "USERFILE.DAT";
constexpr std::string_view kReportFileName = "TWINSIFT.DUP";
constexpr std::string_view kReportTitle = "Possible duplicate users found by Twinsift.";

// Storage for the whole run: the key index and the group are large enough
// that they live here rather than on the stack.
ProgramState state;

void ShowBanner() {
  ClearScreen();
  ScreenWrite("Twinsift, version ");
  ScreenWriteLine(kVersion);
  ScreenWriteLine();
}

void ReportMissingUserFile() {
  ScreenWriteLine();
  ScreenWrite(std::string_view(&kBell, 1));
  ScreenWrite("User data file missing! ");
  ScreenWriteLine(state.user_file_name.view());
  ScreenWriteLine();
}

void CreateReport() {
  state.report.Create(ZeroTerminated(state.report_file_name).data());
  state.report.WriteLine(kReportTitle);
}

void ShowSummary() {
  ScreenWriteLine();
  ScreenWrite("Twinsift finished - ");
  if (state.dups_found) {
    ScreenWrite("suspected duplicate user list written to ");
    ScreenWriteLine(state.report_file_name.view());
  } else {
    ScreenWriteLine("no duplicates found.");
  }
  ScreenWriteLine();
}

}  // namespace
}  // namespace twinsift

int main() {
  using namespace twinsift;
  ConsoleStartUp();
  state.user_file_name = FileName{kUserFileName};
  state.report_file_name = FileName{kReportFileName};
  state.dups_found = false;
  ShowBanner();
  if (!FileExists(state.user_file_name.view())) {
    ReportMissingUserFile();
    return 0;
  }
  CreateReport();
  for (CheckKind kind : kCheckOrder)
    FindDuplicates(kind, state);
  state.report.Close();
  ShowSummary();
  return 0;
}
