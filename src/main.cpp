// twinsift: lists users of USERFILE.DAT who may have registered twice.
//
// No questions: five checks (phone, birthdate, password, name, surname)
// each append a section to TWINSIFT.DUP; the screen shows a banner, one line
// per check and a summary. Every I/O failure ends the program on the spot
// with its error number as the exit code. The only arguments are the
// requests for the usage and the version, which touch no file, and
// --pairs, which lists the likely twins on the screen instead of writing
// the report.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/scan.h"
#include "app/user_pass.h"
#include "pairs/pairs_mode.h"
#include "runtime/console.h"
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
    "usage: twinsift [--pairs [--all] | --pairs=tsv [--all] | --help | -h | /? | --version]",
#else
    "usage: twinsift [--pairs [--all] | --pairs=tsv [--all] | --help | -h | --version]",
#endif
    "Lists the users of USERFILE.DAT, in the current directory, who may have",
    "registered twice, in the report TWINSIFT.DUP beside it. Run it with no",
    "argument in the host's data directory. Only the first 10000 users are",
    "checked.",
    "",
    "  --pairs      list on the screen the pairs of users who most likely are one",
    "               person, all users of the file compared field by field and",
    "               weighed, strongest first; writes no file",
    "  --pairs=tsv  the same pairs as tab-separated values, for scripts",
    "  --all        with either, the pairs below the threshold too",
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

// What the arguments ask for: the report, or the pair list.
enum class Mode { kReport, kPairs };

bool AsksForHelp(std::string_view argument) {
#ifdef _WIN32
  if (argument == "/?") return true;
#endif
  return argument == "--help" || argument == "-h";
}

// The usage with this platform's line ends.
void WriteUsage(os::Handle channel) {
  if (channel != os::kStdOut) {
    for (const std::string_view line : kUsage)
      ErrorLine(line);
    return;
  }
  ScreenLines screen;
  for (const std::string_view line : kUsage)
    screen.EndLine(line);
  screen.Show();
}

std::optional<PairRequest> PairsAskedFor(int argc, char** argv) {
  if (argc < 2 || argc > 3) return std::nullopt;
  const std::string_view form = argv[1];
  if (form != "--pairs" && form != "--pairs=tsv") return std::nullopt;
  if (argc == 3 && std::string_view(argv[2]) != "--all") return std::nullopt;
  return PairRequest{form == "--pairs" ? PairForm::kText : PairForm::kTabSeparated, argc == 3};
}

// The first argument in a place where the program takes no such argument:
// after the first, only --all after a --pairs form.
std::string_view FirstUnknownArgument(int argc, char** argv) {
  const std::string_view first = argv[1];
  const bool pairs = first == "--pairs" || first == "--pairs=tsv";
  if (!pairs && !AsksForHelp(first) && first != "--version") return first;
  if (pairs && argc > 2 && std::string_view(argv[2]) == "--all") return argv[3];
  return argv[2];
}

// Answers the arguments; the exit code when they end the program.
std::optional<int> AnswerArguments(int argc, char** argv, Mode& mode, PairRequest& pairs) {
  if (argc < 2) return std::nullopt;
  const std::string_view argument = argv[1];
  if (const std::optional<PairRequest> asked = PairsAskedFor(argc, argv)) {
    mode = Mode::kPairs;
    pairs = *asked;
    return std::nullopt;
  }
  if (argc == 2 && AsksForHelp(argument)) {
    WriteUsage(os::kStdOut);
    return 0;
  }
  if (argc == 2 && argument == "--version") {
    ScreenLines screen;
    screen.Add("twinsift ").EndLine(kVersion);
    for (const std::string_view line : kCopyright)
      screen.EndLine(line);
    screen.Show();
    return 0;
  }
  ErrorLine("twinsift: unknown argument '" + std::string(FirstUnknownArgument(argc, argv)) + "'");
  WriteUsage(os::kStdErr);
  return kUsageExitCode;
}

void ShowBanner() {
  ClearScreen();
  ScreenLines().Add("Twinsift, version ").EndLine(kVersion).EndLine().Show();
}

void ShowMissingUserFile() {
  ScreenLines()
      .EndLine()
      .Add(std::string_view(&kBell, 1))
      .Add(kMissingUserFile)
      .EndLine(kUserFileName)
      .EndLine()
      .Show();
}

// Said on standard error after the summary, so that the screen and the
// report stay as they always were.
void NoteUsersLeftOut(std::uint64_t users_in_file) {
  const std::string notice =
      UsersLeftOutNotice(kUserFileName, users_in_file, kMostCheckedUsers, "checked");
  if (!notice.empty()) ErrorLine(notice);
}

// The pairs, and no banner: the screen shows only the list.
int ListPairsOnly(const PairRequest& request, UserFile& user_file, PairsModeStorage& storage) {
  if (!os::FileExists(kUserFileName)) {
    ErrorLine(std::string(kMissingUserFile) + kUserFileName);
    return 0;
  }
  ListPairs(kUserFileName, user_file, request, storage);
  return 0;
}

void ShowSummary(bool dups_found) {
  ScreenLines screen;
  screen.EndLine().Add("Twinsift finished - ");
  if (dups_found) {
    screen.Add("suspected duplicate user list written to ").EndLine(kReportFileName);
  } else {
    screen.EndLine("no duplicates found.");
  }
  screen.EndLine().Show();
}

}  // namespace

int main(int argc, char** argv) {
  // Too large for the stack; they live for the whole run.
  static constinit UserFile user_file;
  static constinit ReportFile report;
  static constinit ScanStorage storage;
  static constinit PairsModeStorage pair_storage;

  ConsoleStartUp();
  Mode mode = Mode::kReport;
  PairRequest pairs;
  if (const std::optional<int> answered = AnswerArguments(argc, argv, mode, pairs))
    return *answered;
  if (mode == Mode::kPairs) {
    RefuseChannelsOnto({kUserFileName}, IoSite::kUserFileOpen);
    return ListPairsOnly(pairs, user_file, pair_storage);
  }
  RefuseChannelsOnto({kReportFileName, kUserFileName}, IoSite::kReportCreate);
  ShowBanner();
  if (!os::FileExists(kUserFileName)) {
    ShowMissingUserFile();
    return 0;
  }
  const bool dups_found = RunChecks(kReportFileName, {kUserFileName, user_file, report}, storage);
  ShowSummary(dups_found);
  NoteUsersLeftOut(storage.users_in_file);
  return 0;
}
