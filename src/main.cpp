// twinsift: lists users of USERFILE.DAT who may have registered twice.
//
// No arguments and no questions: five checks (phone, birthdate, password,
// name, surname) each append a section to TWINSIFT.DUP; the screen shows a
// banner, one line per check and a summary. Every I/O failure ends the
// program on the spot with its error number as the exit code.
#include <string_view>

#include "app/scan.h"
#include "runtime/console.h"
#include "runtime/dos_queries.h"

namespace {

using namespace twinsift;

constexpr std::string_view kVersion = "1.1";
// Bare names: both files are in the current directory.
constexpr char kUserFileName[] = "USERFILE.DAT";
constexpr char kReportFileName[] = "TWINSIFT.DUP";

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
  ScreenWriteLine(kUserFileName);
  ScreenWriteLine();
}

void ShowSummary(bool dups_found) {
  ScreenWriteLine();
  ScreenWrite("Twinsift finished - ");
  if (dups_found) {
    ScreenWrite("suspected duplicate user list written to ");
    ScreenWriteLine(kReportFileName);
  } else {
    ScreenWriteLine("no duplicates found.");
  }
  ScreenWriteLine();
}

}  // namespace

int main() {
  // Too large for the stack; they live for the whole run.
  static UserFile user_file;
  static ReportFile report;
  static ScanStorage storage;

  ConsoleStartUp();
  ShowBanner();
  if (!FileExists(kUserFileName)) {
    ReportMissingUserFile();
    return 0;
  }
  const bool dups_found = RunChecks(kReportFileName, {kUserFileName, user_file, report}, storage);
  ShowSummary(dups_found);
  return 0;
}
