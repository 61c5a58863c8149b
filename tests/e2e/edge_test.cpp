// End-to-end runs at the edges: links and special files in place of the
// two files, closed standard channels, a file-size limit, Ctrl-C on a
// terminal, arguments and the report's permissions.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "e2e_support.h"

namespace twinsift::e2e {
namespace {

// Two records alike in every field, so they count as duplicates under each key. Tests below look
// for "Anna Berg" in the report as the sign that the run really wrote its groups.
const std::vector<UserFields> kTwins = {
    {"Anna Berg", "alpha", "212-555-0147", 142518},
    {"Anna Berg", "alpha", "212-555-0147", 142518},
};
// The usage names the manual page, or on Windows the README of the zip,
// which also lists /?.
std::string Usage() {
  // The flag follows the program under test, not the machine the tests run on: a Windows build may
  // run here under Wine. It switches three pieces of the text, which must change together with the
  // program's own.
  const bool windows = TargetIsWindows();
  // The leading std::string is needed: each + must have a string on its left, as two literals or
  // the const char* of a conditional cannot be added.
  return std::string("usage: twinsift\n") +
         "       twinsift --pairs [--all] [--user=N]\n"
         "       twinsift --pairs=tsv [--all] [--user=N]\n"
         "       twinsift --review\n"
         "       twinsift --help | -h | " +
         (windows ? "/? | " : "") +
         "--version\n"
         "Lists the users of USERFILE.DAT, in the current directory, who may have\n"
         "registered twice, in the report TWINSIFT.DUP beside it. Run it with no\n"
         "argument in the host's data directory. Only the first 10000 users are\n"
         "checked.\n"
         "\n"
         "  --pairs      list on the screen the pairs of users who most likely are one\n"
         "               person, all users of the file compared field by field and\n"
         "               weighed, strongest first; writes no file\n"
         "  --pairs=tsv  the same pairs as tab-separated values, for scripts\n"
         "  --all        with either, the pairs below the threshold too\n"
         "  --user=N     with either, every pair compared that holds record N, whether\n"
         "               or not it reaches the threshold\n"
         "  --review     ask about the pairs one at a time, the least certain first:\n"
         "               same person, not, skip, undo or quit; the answers are kept\n"
         "               in TWINSIFT.REV, which the pair list then follows\n"
         "  -h, --help   show this help and exit\n" +
         (windows ? "  /?           the same as --help\n" : "") +
         "  --version    show the version and exit\n"
         "\n" +
         (windows ? "See README.txt, beside twinsift.exe, for the report and the exit codes.\n"
                  : "See twinsift(1) for the report, the pair list and the exit codes.\n");
}

// Compared whole with the screen of --version, so a change of a single character in the program's
// text must be made here too.
const std::string kVersionText =
    "twinsift 1.1\n"
    "Copyright (c) 2026 the twinsift developers\n"
    "License MIT: <https://opensource.org/license/mit>.\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n"
    "The table of given names and their nicknames (the \"nicknames\" dataset)\n"
    "is under the Apache License 2.0: <https://www.apache.org/licenses/LICENSE-2.0>.\n";

// The mask keeps the permission, set-ID and sticky bits and drops the file type, so a result
// compares directly with values such as 0600.
mode_t ModeOf(const std::string& path) {
  // Zeroed at the start, so that a failed stat gives mode 0, which matches none of the modes
  // expected below.
  struct stat info {};
  ::stat(path.c_str(), &info);
  return info.st_mode & 07777;
}

TEST(Links, AReportThatIsTheUserFileIsRefusedAndBothAreLeftAlone) {
  for (const bool symbolic : {true, false}) {
    SCOPED_TRACE(symbolic ? "symbolic link" : "hard link");
    TempDir dir;
    const std::string user_file = UserFileBytes(kTwins);
    dir.Write("USERFILE.DAT", user_file);
    const std::string user_path = dir / "USERFILE.DAT";
    const std::string report_path = dir / "TWINSIFT.DUP";
    // A relative symbolic link is resolved from the directory that holds it, so the bare name is
    // enough. The hard link's paths are resolved from the test's working directory and must be
    // full.
    ASSERT_EQ(symbolic ? ::symlink("USERFILE.DAT", report_path.c_str())
                       : ::link(user_path.c_str(), report_path.c_str()),
              0);
    const RunResult result = RunTwinsift(dir.path());
    EXPECT_EQ(result.exit_code, 5);
    // The banner alone: the run stops before the line of its first check.
    EXPECT_EQ(result.screen, kBanner);
    EXPECT_EQ(result.errors, "Runtime error 005 at 0002:0001.\n");
    // Opening the report for writing through the link would have cut or overwritten the user file
    // itself.
    EXPECT_EQ(dir.Read("USERFILE.DAT"), user_file);
  }
}

TEST(StandardChannels, ClosedOnesAreTheNullDevice) {
  if (TargetIsWindows())
    GTEST_SKIP()
        << "a closed Linux descriptor reaches a Windows program under Wine as an open handle";
  {
    // The error line goes nowhere; the report, smaller than one buffer,
    // stays empty instead of taking the error line.
    TempDir dir;
    std::string file = UserFileBytes(kTwins);
    // Two records of 258 bytes make 516; the 10 bytes more begin a third record that ends too
    // soon, so the run stops with the short read's code 100.
    file.append(10, 'x');
    RunOptions options;
    options.close_stderr = true;
    const RunResult result = RunOn(dir, file, options);
    EXPECT_EQ(result.exit_code, 100);
    EXPECT_EQ(dir.Read("TWINSIFT.DUP"), "");
  }
  {
    TempDir dir;
    RunOptions options;
    // An open takes the lowest free descriptor. Were 1 left free, the report or the user file
    // could get it and the screen lines would land there.
    options.close_stdout = true;
    const RunResult result = RunOn(dir, UserFileBytes(kTwins), options);
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.errors, "");
    EXPECT_NE(dir.Read("TWINSIFT.DUP").find("Anna Berg"), std::string::npos);
  }
}

TEST(Report, AReadOnlyReportIsRefusedAndKeptEvenForRoot) {
  TempDir dir;
  dir.Write("TWINSIFT.DUP", "the last report\r\n");
  // Root passes the permission check of an open, so for root the refusal has to come from the
  // program looking at the mode itself.
  ASSERT_EQ(::chmod((dir / "TWINSIFT.DUP").c_str(), 0444), 0);
  const RunResult result = RunOn(dir, UserFileBytes(kTwins));
  EXPECT_EQ(result.exit_code, 5);
  EXPECT_EQ(result.errors, "Runtime error 005 at 0002:0001.\n");
  EXPECT_EQ(dir.Read("TWINSIFT.DUP"), "the last report\r\n");
}

TEST(Report, ANewReportIsTheOwnersAndAnOldOneKeepsItsPermissions) {
  if (TargetIsWindows()) GTEST_SKIP() << "Windows files have no POSIX permission bits";
  TempDir dir;
  // The mask belongs to the whole process and is inherited by the program. Under 022 a file
  // created with the usual 0666 would be 0644, so 0600 below shows that the program asks for less.
  const mode_t old_mask = ::umask(022);
  EXPECT_EQ(RunOn(dir, UserFileBytes(kTwins)).exit_code, 0);
  EXPECT_EQ(ModeOf(dir / "TWINSIFT.DUP"), 0600u);
  // A mode unlike that of a new report, so the second run shows whether the old bits are kept or
  // set anew.
  ASSERT_EQ(::chmod((dir / "TWINSIFT.DUP").c_str(), 0640), 0);
  EXPECT_EQ(RunOn(dir, UserFileBytes(kTwins)).exit_code, 0);
  EXPECT_EQ(ModeOf(dir / "TWINSIFT.DUP"), 0640u);
  ::umask(old_mask);
}

TEST(SpecialFiles, AUserFileThatIsNoRegularFileIsRefusedAtOnce) {
  if (TargetIsWindows()) GTEST_SKIP() << "a FIFO or a link to /dev/zero is no Windows file";
  for (const bool fifo : {true, false}) {
    SCOPED_TRACE(fifo ? "FIFO" : "link to /dev/zero");
    TempDir dir;
    const std::string path = dir / "USERFILE.DAT";
    ASSERT_EQ(fifo ? ::mkfifo(path.c_str(), 0644) : ::symlink("/dev/zero", path.c_str()), 0);
    RunOptions options;
    // Opening a FIFO to read waits for a writer, and /dev/zero has no end. The timeout turns
    // either hang into a failed test.
    options.timeout_seconds = 10;
    const RunResult result = RunTwinsift(dir.path(), options);
    EXPECT_FALSE(result.timed_out);
    EXPECT_EQ(result.exit_code, 5);
    // Stops at the user file carry 0003 after "at", those at the report 0002.
    EXPECT_EQ(result.errors, "Runtime error 005 at 0003:0001.\n");
  }
}

TEST(SpecialFiles, AReportFifoWithNoReaderDoesNotWait) {
  if (TargetIsWindows()) GTEST_SKIP() << "a FIFO is no Windows file";
  TempDir dir;
  // A plain open of a FIFO for writing waits until a reader comes. The program must fail at once
  // instead, and with 152, not the 5 of a refused report.
  ASSERT_EQ(::mkfifo((dir / "TWINSIFT.DUP").c_str(), 0644), 0);
  RunOptions options;
  options.timeout_seconds = 10;
  const RunResult result = RunOn(dir, UserFileBytes(kTwins), options);
  EXPECT_FALSE(result.timed_out);
  EXPECT_EQ(result.exit_code, 152);
  EXPECT_EQ(result.errors, "Runtime error 152 at 0002:0001.\n");
}

TEST(Limits, AFileSizeLimitIsAFullDiskAtTheWrite) {
  if (TargetIsWindows())
    GTEST_SKIP() << "a Linux file-size limit binds Wine's own files too, before the program's";
  TempDir dir;
  RunOptions options;
  // Room for 4196 bytes. A user's line has over 43 characters, so the 100 users of the first group
  // alone need more than 4300 and the limit is reached.
  options.file_size_limit = 2 * 2048 + 100;
  const RunResult result = RunOn(dir, UserFileBytes(std::vector<UserFields>(100, kSam)), options);
  // Writing past the limit raises SIGFSZ, which by default kills the process; the program must
  // outlive it to report the error.
  EXPECT_EQ(result.signal, 0);
  EXPECT_EQ(result.exit_code, 101);
  EXPECT_EQ(result.errors, "Runtime error 101 at 0002:0002.\n");
  // Two whole buffers fit; the third write stores 100 bytes and fails.
  EXPECT_EQ(dir.Read("TWINSIFT.DUP").size(), 2 * 2048u + 100u);
}

TEST(CtrlC, ATypedCtrlCShowsOnceOnAnEchoingTerminal) {
  if (TargetIsWindows()) GTEST_SKIP() << "a Linux pseudo-terminal is no Windows console";
  TempDir dir;
  RunOptions options;
  options.ctrl_c_typed_on_terminal = true;
  // So many users keep the run going long enough for the key to arrive before it ends.
  const RunResult result =
      RunOn(dir, UserFileBytes(std::vector<UserFields>(300000, kSam)), options);
  EXPECT_EQ(result.exit_code, 255);
  // The terminal echoed "^C" and turns the program's line feed into CR LF.
  EXPECT_EQ(result.screen.find("^C^C"), std::string::npos) << result.screen;
  EXPECT_EQ(result.screen.substr(result.screen.size() - 4), "^C\r\n") << result.screen;
}

// The first line of the expected error; the cases below add the usage after it.
std::string Unknown(const std::string& argument) {
  return "twinsift: unknown argument '" + argument + "'\n";
}

TEST(Arguments, HelpAndVersionOnStandardOutputAnythingElseIsAMistake) {
  struct Case {
    std::vector<std::string> arguments;
    int exit_code;
    std::string screen;
    std::string errors;
  };
  const std::string kUsage = Usage();
  // The error names the first argument that does not fit those before it: in "--user=2 --all" that
  // is --user=2, since no pair list was asked for yet, and in "--pairs --all --all" the second
  // --all. The values 0 and 65536 lie just outside the record numbers accepted.
  const std::vector<Case> cases = {
      {{"--help"}, 0, kUsage, ""},
      {{"-h"}, 0, kUsage, ""},
      {{"--version"}, 0, kVersionText, ""},
      {{"USERFILE.DAT"}, 1, "", Unknown("USERFILE.DAT") + kUsage},
      {{"--help", "extra"}, 1, "", Unknown("extra") + kUsage},
      {{"-"}, 1, "", Unknown("-") + kUsage},
      {{"--pairs=csv"}, 1, "", Unknown("--pairs=csv") + kUsage},
      {{"--pairs", "--pairs=tsv"}, 1, "", Unknown("--pairs=tsv") + kUsage},
      {{"--all"}, 1, "", Unknown("--all") + kUsage},
      {{"--review", "--all"}, 1, "", Unknown("--all") + kUsage},
      {{"--pairs", "--review"}, 1, "", Unknown("--review") + kUsage},
      {{"--user=2", "--all"}, 1, "", Unknown("--user=2") + kUsage},
      {{"--pairs", "--all", "--all"}, 1, "", Unknown("--all") + kUsage},
      {{"--pairs=tsv", "-x"}, 1, "", Unknown("-x") + kUsage},
      {{"--pairs", "--user=0"}, 1, "", Unknown("--user=0") + kUsage},
      {{"--pairs", "--user=65536"}, 1, "", Unknown("--user=65536") + kUsage},
      {{"--pairs", "--user=2x"}, 1, "", Unknown("--user=2x") + kUsage},
      {{"--pairs", "--user=1", "--user=2"}, 1, "", Unknown("--user=2") + kUsage},
  };
  for (const Case& c : cases) {
    // Takes the first argument, so a case must have at least one.
    SCOPED_TRACE(c.arguments.front());
    TempDir dir;
    // An earlier report shows whether a run went past its arguments: a normal run would replace
    // it.
    dir.Write("TWINSIFT.DUP", "the last report\r\n");
    RunOptions options;
    options.arguments = c.arguments;
    // Output to a terminal would also show any control sequence that clears the screen.
    options.stdout_terminal = !TargetIsWindows();
    const RunResult result = RunOn(dir, UserFileBytes(kTwins), options);
    EXPECT_EQ(result.exit_code, c.exit_code);
    // On a terminal its line ends come back as CR LF, and nothing is cleared.
    std::string screen = result.screen;
    // Each pass removes one CR and keeps its LF, "a\r\nb" becoming "a\nb", so the loop ends when
    // no pair is left.
    for (std::size_t at = screen.find("\r\n"); at != std::string::npos; at = screen.find("\r\n"))
      screen.erase(at, 1);
    EXPECT_EQ(screen, c.screen);
    EXPECT_EQ(result.errors, c.errors);
    EXPECT_EQ(dir.Read("TWINSIFT.DUP"), "the last report\r\n");
  }
}

}  // namespace
}  // namespace twinsift::e2e
