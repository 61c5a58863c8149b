// twinsift: lists users of USERFILE.DAT who may have registered twice.
//
// No questions: five checks (phone, birthdate, password, name, surname)
// each append a section to TWINSIFT.DUP; the screen shows a banner, one line
// per check and a summary. Every I/O failure ends the program on the spot
// with its error number as the exit code. The only arguments are the
// requests for the usage and the version, which touch no file, --pairs,
// which lists the likely twins on the screen instead of writing the
// report, and --review, which asks the operator about them one pair at a
// time and keeps his answers in TWINSIFT.REV.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "checks/scan.h"
#include "checks/user_pass.h"
#include "pairs/list/pair_session.h"
#include "pairs/list/pairs_mode.h"
#include "pairs/review/review_mode.h"
#include "pairs/review/verdict_file.h"
#include "runtime/console.h"
#include "runtime/error_numbers.h"
#include "runtime/os.h"

namespace {

using namespace twinsift;

constexpr std::string_view kVersion = "1.1";
// Bare names: both files are in the current directory.
constexpr char kUserFileName[] = "USERFILE.DAT";
constexpr char kReportFileName[] = "TWINSIFT.DUP";
constexpr std::string_view kMissingUserFile = "User data file missing! ";

constexpr std::string_view kCopyright[] = {
    "Copyright (c) 2026 the twinsift developers",
    "License MIT: <https://opensource.org/license/mit>.",
    "This is free software: you are free to change and redistribute it.",
    "There is NO WARRANTY, to the extent permitted by law.",
    "The table of given names and their nicknames (the \"nicknames\" dataset)",
    "is under the Apache License 2.0: <https://www.apache.org/licenses/LICENSE-2.0>.",
};

// The usage, a line an entry. A Windows user has the README that came in
// the zip, no manual page.
constexpr std::string_view kUsage[] = {
    "usage: twinsift",
    "       twinsift --pairs [--all] [--user=N]",
    "       twinsift --pairs=tsv [--all] [--user=N]",
    "       twinsift --review",
#ifdef _WIN32
    "       twinsift --help | -h | /? | --version",
#else
    "       twinsift --help | -h | --version",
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
    "  --user=N     with either, every pair compared that holds record N, whether",
    "               or not it reaches the threshold",
    "  --review     ask about the pairs one at a time, the least certain first:",
    "               same person, not, skip, undo or quit; the answers are kept",
    "               in TWINSIFT.REV, which the pair list then follows",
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

// What the arguments ask for: the report, the pair list or the review.
enum class Mode { kReport, kPairs, kReview };

int RefuseArgument(std::string_view argument);

// The options. --help, --version and --review are given alone; --all and
// --user=N only with a --pairs form; each at most once.
enum class Option : std::uint8_t { kHelp, kVersion, kReview, kPairs, kPairsTsv, kAll, kUser };

struct OptionRow {
  std::string_view text;
  Option option;
};

constexpr OptionRow kOptions[] = {
    {"--help", Option::kHelp},
    {"-h", Option::kHelp},
#ifdef _WIN32
    {"/?", Option::kHelp},
#endif
    {"--version", Option::kVersion},
    {"--review", Option::kReview},
    {"--pairs", Option::kPairs},
    {"--pairs=tsv", Option::kPairsTsv},
    {"--all", Option::kAll},
    // The one option with a value: --user=N.
    {"--user=", Option::kUser},
};

constexpr bool GivenAlone(Option option) {
  return option == Option::kHelp || option == Option::kVersion || option == Option::kReview;
}

// N of --user=N: a record number from 1 to 65535, in plain digits.
std::optional<std::uint16_t> RecordNumber(std::string_view digits) {
  if (digits.empty() || digits.size() > 5 || digits[0] == '0') return std::nullopt;
  std::uint32_t record = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    record = record * 10 + static_cast<std::uint32_t>(c - '0');
  }
  if (record > 0xFFFF) return std::nullopt;
  return static_cast<std::uint16_t>(record);
}

// The option an argument is, by the table; --user=N's N into `user`.
std::optional<Option> OptionOf(std::string_view argument, std::optional<std::uint16_t>& user) {
  for (const OptionRow& row : kOptions) {
    if (row.option == Option::kUser) {
      if (!argument.starts_with(row.text)) continue;
      user = RecordNumber(argument.substr(row.text.size()));
      if (user) return row.option;
      continue;
    }
    if (argument == row.text) return row.option;
  }
  return std::nullopt;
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

// The pair list's options, in any order, each at most once, one of them a
// --pairs form; otherwise the first argument the program takes no further.
struct PairsArguments {
  std::optional<PairRequest> request;
  std::string_view unknown;
};

PairsArguments PairsAskedFor(int argc, char** argv) {
  PairRequest request;
  bool form = false;
  for (int n = 1; n < argc; ++n) {
    const std::string_view argument = argv[n];
    std::optional<std::uint16_t> user;
    const std::optional<Option> option = OptionOf(argument, user);
    if ((option == Option::kPairs || option == Option::kPairsTsv) && !form) {
      form = true;
      request.form = option == Option::kPairs ? PairForm::kText : PairForm::kTabSeparated;
    } else if (option == Option::kAll && !request.below) {
      request.below = true;
    } else if (option == Option::kUser && !request.user) {
      request.user = user;
    } else {
      return {std::nullopt, argument};
    }
  }
  if (!form) return {std::nullopt, argv[1]};
  return {request, {}};
}

// Answers the arguments; the exit code when they end the program.
std::optional<int> AnswerArguments(int argc, char** argv, Mode& mode, PairRequest& pairs) {
  if (argc < 2) return std::nullopt;
  std::optional<std::uint16_t> user;
  const std::optional<Option> first = OptionOf(argv[1], user);
  if (first && GivenAlone(*first) && argc > 2) return RefuseArgument(argv[2]);
  if (first == Option::kHelp) {
    WriteUsage(os::kStdOut);
    return 0;
  }
  if (first == Option::kVersion) {
    ScreenLines screen;
    screen.Add("twinsift ").EndLine(kVersion);
    for (const std::string_view line : kCopyright)
      screen.EndLine(line);
    screen.Show();
    return 0;
  }
  if (first == Option::kReview) {
    mode = Mode::kReview;
    return std::nullopt;
  }
  const PairsArguments asked = PairsAskedFor(argc, argv);
  if (!asked.request) return RefuseArgument(asked.unknown);
  mode = Mode::kPairs;
  pairs = *asked.request;
  return std::nullopt;
}

int RefuseArgument(std::string_view argument) {
  ErrorLine("twinsift: unknown argument '" + std::string(argument) + "'");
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

// The pairs, and no banner: the screen shows only the list, which has
// nowhere else to go, so a standard output closed at start is an error.
int ListPairsOnly(const PairRequest& request, UserFile& user_file, bool output_closed) {
  if (output_closed) RunError(kErrInvalidHandle, IoSite::kScreenWrite);
  if (!os::FileExists(kUserFileName)) {
    ErrorLine(std::string(kMissingUserFile) + kUserFileName);
    return 0;
  }
  ListPairs(kUserFileName, user_file, request, ApplyListVerdicts);
  return 0;
}

// Likewise the review, which writes only the verdicts file.
int ReviewOnly(UserFile& user_file, bool output_closed) {
  if (output_closed) RunError(kErrInvalidHandle, IoSite::kScreenWrite);
  if (!os::FileExists(kUserFileName)) {
    ErrorLine(std::string(kMissingUserFile) + kUserFileName);
    return 0;
  }
  ReviewPairs(kUserFileName, user_file);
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

  const bool output_closed = ConsoleStartUp();
  Mode mode = Mode::kReport;
  PairRequest pairs;
  if (const std::optional<int> answered = AnswerArguments(argc, argv, mode, pairs))
    return *answered;
  if (mode == Mode::kPairs) {
    // A list in TWINSIFT.REV would stop every later run as a malformed file.
    RefuseChannelsOnto({kUserFileName, kVerdictsFileName}, IoSite::kUserFileOpen);
    return ListPairsOnly(pairs, user_file, output_closed);
  }
  if (mode == Mode::kReview) {
    RefuseChannelsOnto({kUserFileName, kVerdictsFileName}, IoSite::kUserFileOpen);
    return ReviewOnly(user_file, output_closed);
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
