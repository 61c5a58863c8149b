// twinsift: lists users of USERFILE.DAT who may have registered twice.
//
// No questions: five checks (phone, birthdate, password, name, surname)
// each append a section to TWINSIFT.DUP; the screen shows a banner, one line
// per check and a summary. Every I/O failure ends the program on the spot
// with its error number as the exit code. The only arguments are the
// requests for the usage and the version, which touch no file, and
// --pairs, which lists the likeliest twins on the screen instead of writing
// the report.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/pair_run.h"
#include "app/scan.h"
#include "app/user_pass.h"
#include "runtime/console.h"
#include "runtime/dos_queries.h"
#include "runtime/os.h"

namespace {

using namespace twinsift;

constexpr std::string_view kVersion = "1.1";
// Bare names: both files are in the current directory.
constexpr char kUserFileName[] = "USERFILE.DAT";
constexpr char kReportFileName[] = "TWINSIFT.DUP";
constexpr std::string_view kMissingUserFile = "User data file missing! ";

// Exit code for an argument the program does not take; no error stop uses 1.
constexpr int kUsageExitCode = 1;

constexpr std::string_view kCopyright[] = {
    "Copyright (c) 2026 the twinsift developers",
    "License MIT: <https://opensource.org/license/mit>.",
    "This is free software: you are free to change and redistribute it.",
    "There is NO WARRANTY, to the extent permitted by law.",
};

// The usage, a line an entry. A Windows user has the README that came in
// the zip, no manual page.
constexpr std::string_view kUsage[] = {
#ifdef _WIN32
    "usage: twinsift [--pairs | --pairs=tsv | --help | -h | /? | --version]",
#else
    "usage: twinsift [--pairs | --pairs=tsv | --help | -h | --version]",
#endif
    "Lists the users of USERFILE.DAT, in the current directory, who may have",
    "registered twice, in the report TWINSIFT.DUP beside it. Run it with no",
    "argument in the host's data directory. Only the first 10000 users are",
    "checked.",
    "",
    "  --pairs      list on the screen the pairs of users who share the keys of",
    "               two or more checks, likeliest twins first; writes no file",
    "  --pairs=tsv  the same pairs as tab-separated values, for scripts",
    "  -h, --help   show this help and exit",
#ifdef _WIN32
    "  /?           the same as --help",
#endif
    "  --version    show the version and exit",
    "",
#ifdef _WIN32
    "See README.txt, beside twinsift.exe, for the report and the exit codes.",
#else
    "See twinsift(1) for the report, the pair list and the exit codes.",
#endif
};

// The run that an argument asks for.
enum class Mode { kReport, kPairs, kPairsTsv };

bool AsksForHelp(std::string_view argument) {
#ifdef _WIN32
  if (argument == "/?") return true;
#endif
  return argument == "--help" || argument == "-h";
}

// The usage with this platform's line ends.
void WriteUsage(os::Handle channel) {
  for (const std::string_view line : kUsage) {
    if (channel == os::kStdOut) {
      ScreenWriteLine(line);
    } else {
      ErrorLine(line);
    }
  }
}

// Answers the arguments; the exit code when they end the program.
std::optional<int> AnswerArguments(int argc, char** argv, Mode& mode) {
  if (argc < 2) return std::nullopt;
  const std::string_view argument = argv[1];
  if (argc == 2 && (argument == "--pairs" || argument == "--pairs=tsv")) {
    mode = argument == "--pairs" ? Mode::kPairs : Mode::kPairsTsv;
    return std::nullopt;
  }
  if (argc == 2 && AsksForHelp(argument)) {
    WriteUsage(os::kStdOut);
    return 0;
  }
  if (argc == 2 && argument == "--version") {
    ScreenWrite("twinsift ");
    ScreenWriteLine(kVersion);
    for (const std::string_view line : kCopyright)
      ScreenWriteLine(line);
    return 0;
  }
  WriteUsage(os::kStdErr);
  return kUsageExitCode;
}

void ShowBanner() {
  ClearScreen();
  ScreenWrite("Twinsift, version ");
  ScreenWriteLine(kVersion);
  ScreenWriteLine();
}

void ReportMissingUserFile() {
  ScreenWriteLine();
  ScreenWrite(std::string_view(&kBell, 1));
  ScreenWrite(kMissingUserFile);
  ScreenWriteLine(kUserFileName);
  ScreenWriteLine();
}

// Said on standard error after the summary, so that the screen and the
// report stay as they always were.
void NoteUsersLeftOut(std::uint64_t users_in_file) {
  const std::string notice = UsersLeftOutNotice(kUserFileName, users_in_file);
  if (!notice.empty()) ErrorLine(notice);
}

// The pairs, and no banner: the screen shows only the list.
int ListPairsOnly(Mode mode, UserFile& user_file, PairRunStorage& storage) {
  if (!FileExists(kUserFileName)) {
    ErrorLine(std::string(kMissingUserFile) + kUserFileName);
    return 0;
  }
  const PairForm form = mode == Mode::kPairs ? PairForm::kText : PairForm::kTabSeparated;
  ListPairs(kUserFileName, user_file, form, storage);
  return 0;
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

int main(int argc, char** argv) {
  // Too large for the stack; they live for the whole run.
  static constinit UserFile user_file;
  static constinit ReportFile report;
  static constinit ScanStorage storage;
  static constinit PairRunStorage pair_storage;

  ConsoleStartUp();
  Mode mode = Mode::kReport;
  if (const std::optional<int> answered = AnswerArguments(argc, argv, mode)) return *answered;
  if (mode != Mode::kReport) {
    RefuseChannelsOnto({kUserFileName}, IoSite::kUserFileOpen);
    return ListPairsOnly(mode, user_file, pair_storage);
  }
  RefuseChannelsOnto({kReportFileName, kUserFileName}, IoSite::kReportCreate);
  ShowBanner();
  if (!FileExists(kUserFileName)) {
    ReportMissingUserFile();
    return 0;
  }
  const bool dups_found = RunChecks(kReportFileName, {kUserFileName, user_file, report}, storage);
  ShowSummary(dups_found);
  NoteUsersLeftOut(storage.users_in_file);
  return 0;
}
