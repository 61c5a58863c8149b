/*
 * Carries out the steps around the checks on one ProgramState that the calls share. StartUp comes
 * first, because the later steps take the file names from the state and the summary relies on
 * dups_found starting out false. RunChecks passes the state to FindDuplicates for each kind, and
 * ShowSummary then reads the flag left there.
 */
#include "app/driver.h"

#include <string_view>

#include "runtime/console.h"

namespace twinsift {
namespace {

constexpr std::string_view kVersion = "1.1";
constexpr std::string_view kUserFileName = "USERFILE.DAT";
constexpr std::string_view kReportFileName = "TWINSIFT.DUP";
constexpr std::string_view kReportTitle = "Possible duplicate users found by Twinsift.";

}  // namespace

void StartUp(ProgramState& state) {
  state.user_file_name = FileName{kUserFileName};
  state.report_file_name = FileName{kReportFileName};
  state.dups_found = false;
}

void ShowBanner() {
  ClearScreen();
  ScreenWrite("Twinsift, version ");
  ScreenWriteLine(kVersion);
  ScreenWriteLine();
}

void ReportMissingUserFile(const ProgramState& state) {
  ScreenWriteLine();
  ScreenWrite(std::string_view(&kBell, 1));
  ScreenWrite("User data file missing! ");
  ScreenWriteLine(state.user_file_name.view());
  ScreenWriteLine();
}

void RunChecks(ProgramState& state) {
  state.report.Create(ZeroTerminated(state.report_file_name).data());
  state.report.WriteLine(kReportTitle);
  // The report stays open across the loop, since FindDuplicates expects it open; the title is
  // already in it by then.
  for (CheckKind kind : kCheckOrder)
    FindDuplicates(kind, state);
  state.report.Close();
}

void ShowSummary(const ProgramState& state) {
  ScreenWriteLine();
  ScreenWrite("Twinsift finished - ");
  // RunChecks creates the report in either case; its name is shown only when the flag is set.
  if (state.dups_found) {
    ScreenWrite("suspected duplicate user list written to ");
    ScreenWriteLine(state.report_file_name.view());
  } else {
    ScreenWriteLine("no duplicates found.");
  }
  ScreenWriteLine();
}

}  // namespace twinsift
