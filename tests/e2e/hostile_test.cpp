// End-to-end runs on a host that works against the program: links planted
// in the data directory, a hostile umask, standard channels that are the
// program's own files or closed with no /dev, a reader that goes away, a
// socket for the user file, small limits and breaks from every side.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <string>
#include <vector>

#include "e2e_support.h"

namespace twinsift::e2e {
namespace {

const std::vector<UserFields> kTwins = {
    {"Anna Berg", "alpha", "212-555-0147", 142518},
    {"Anna Berg", "alpha", "212-555-0147", 142518},
};
const std::string kRefusedReport = "Runtime error 005 at 0002:0001.\n";

// Users who share phone and birthdate and differ in name and password, so
// that the groups are sorted for real: the largest group sorts take the
// most working storage.
std::vector<UserFields> SortedGroups(std::size_t count) {
  std::vector<UserFields> users;
  for (std::size_t n = 0; n < count; ++n) {
    const std::string tag = std::to_string(count - n);
    users.push_back({"Sam Z" + tag, "pw" + tag, "555-555-0100", 142518});
  }
  return users;
}

TEST(HostileLinks, AReportThatIsALinkIsRefusedAndItsTargetLeftAlone) {
  if (TargetIsWindows()) GTEST_SKIP() << "a Linux link is no reparse point under Wine";
  for (const bool dangling : {false, true}) {
    SCOPED_TRACE(dangling ? "dangling" : "to a file");
    TempDir dir;
    TempDir elsewhere;
    const std::string target = elsewhere / "precious";
    if (!dangling) elsewhere.Write("precious", "precious\n");
    ASSERT_EQ(::symlink(target.c_str(), (dir / "TWINSIFT.DUP").c_str()), 0);
    const RunResult result = RunOn(dir, UserFileBytes(kTwins));
    EXPECT_EQ(result.exit_code, 5);
    EXPECT_EQ(result.screen, kBanner);
    EXPECT_EQ(result.errors, kRefusedReport);
    EXPECT_EQ(elsewhere.Exists("precious"), !dangling);
    if (!dangling) {
      EXPECT_EQ(elsewhere.Read("precious"), "precious\n");
    }
    char link[256] = {};
    ASSERT_GT(::readlink((dir / "TWINSIFT.DUP").c_str(), link, sizeof link - 1), 0);
    EXPECT_EQ(std::string(link), target);
  }
}

TEST(HostileLinks, AReportWithAnotherNameIsRefusedAndKept) {
  TempDir dir;
  TempDir elsewhere;
  elsewhere.Write("precious", "precious\n");
  ASSERT_EQ(::link((elsewhere / "precious").c_str(), (dir / "TWINSIFT.DUP").c_str()), 0);
  const RunResult result = RunOn(dir, UserFileBytes(kTwins));
  EXPECT_EQ(result.exit_code, 5);
  EXPECT_EQ(result.errors, kRefusedReport);
  EXPECT_EQ(elsewhere.Read("precious"), "precious\n");
}

TEST(HostileUmask, ANewReportIsWrittenAndTheOwnersWhateverTheUmask) {
  if (TargetIsWindows()) GTEST_SKIP() << "Windows files have no POSIX permission bits";
  TempDir dir;
  const mode_t old_mask = ::umask(0277);
  const RunResult first = RunOn(dir, UserFileBytes(kTwins));
  ::umask(old_mask);
  EXPECT_EQ(first.exit_code, 0);
  EXPECT_NE(dir.Read("TWINSIFT.DUP").find("Anna Berg"), std::string::npos);
  struct stat info {};
  ASSERT_EQ(::stat((dir / "TWINSIFT.DUP").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0600u);
  EXPECT_EQ(RunOn(dir, UserFileBytes(kTwins)).exit_code, 0);
}

bool CanActAsAnotherUser() {
  return !TargetIsWindows() && ::geteuid() == 0;
}

// A user who may write the data directory makes the report in advance, of
// any kind, open to all: the operator's run refuses it before it is opened
// or cut, and leaves it as it was.
TEST(HostileOwner, AReportAnotherUserMadeIsRefusedWhateverItIs) {
  if (!CanActAsAnotherUser()) GTEST_SKIP() << "only root can make a file for another user";
  for (const bool fifo : {false, true}) {
    SCOPED_TRACE(fifo ? "FIFO" : "file open to all");
    TempDir dir;
    const std::string report = dir / "TWINSIFT.DUP";
    if (fifo) {
      ASSERT_EQ(::mkfifo(report.c_str(), 0666), 0);
    } else {
      dir.Write("TWINSIFT.DUP", "");
    }
    ASSERT_EQ(::chmod(report.c_str(), 0666), 0);
    ASSERT_EQ(::chown(report.c_str(), kAnotherUser, kAnotherUser), 0);
    RunOptions options;
    options.timeout_seconds = 10;
    const RunResult result = RunOn(dir, UserFileBytes(kTwins), options);
    EXPECT_FALSE(result.timed_out);
    EXPECT_EQ(result.exit_code, 5);
    EXPECT_EQ(result.screen, kBanner);
    EXPECT_EQ(result.errors, kRefusedReport);
    if (!fifo) {
      EXPECT_EQ(dir.Read("TWINSIFT.DUP"), "");
    }
  }
}

// The operator who is not root reads a user file that root owns: the open
// that would leave the access time alone is refused him, the plain one is not.
TEST(HostileOwner, AUserFileOfAnotherOwnerIsRead) {
  if (!CanActAsAnotherUser()) GTEST_SKIP() << "only root can run the program as another user";
  TempDir dir;
  ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
  // A copy of the program that user may run, wherever the build is.
  TempDir bin;
  ASSERT_EQ(::chmod(bin.path().c_str(), 0755), 0);
  bin.Write("twinsift", ReadFile(TWINSIFT_BINARY));
  ASSERT_EQ(::chmod((bin / "twinsift").c_str(), 0755), 0);
  RunOptions options;
  options.binary = bin / "twinsift";
  options.run_as_uid = kAnotherUser;
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{}, std::vector<std::string>{"--pairs=tsv"}}) {
    options.arguments = arguments;
    const RunResult result = RunOn(dir, UserFileBytes(AmongStrangers(kTwins)), options);
    ASSERT_FALSE(result.skipped);
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.errors, "");
    EXPECT_NE(result.screen.find(arguments.empty() ? kFoundSummary : "\tAnna Berg\t"),
              std::string::npos)
        << result.screen;
  }
}

// `twinsift > TWINSIFT.DUP`, `2>> USERFILE.DAT`, `twinsift --pairs >>
// TWINSIFT.REV` and the like: the screen's or the errors' lines would land
// in the program's own files (a list in the verdicts would stop every later
// run as a malformed file).
TEST(HostileChannels, AChannelThatIsTheReportOrTheUserFileIsRefused) {
  if (TargetIsWindows()) {
    GTEST_SKIP() << "under Wine a redirected Linux descriptor reaches the program as a handle "
                    "that does not name its file";
  }
  struct Case {
    std::string name;
    bool on_stdout;
    std::vector<std::string> arguments;
    std::string errors;  // where the error line goes: the other channel
  };
  const std::vector<Case> cases = {
      {"TWINSIFT.DUP", true, {}, kRefusedReport},
      {"TWINSIFT.DUP", false, {}, kRefusedReport},
      {"USERFILE.DAT", true, {}, kRefusedReport},
      {"USERFILE.DAT", false, {}, kRefusedReport},
      {"USERFILE.DAT", true, {"--pairs"}, "Runtime error 005 at 0003:0001.\n"},
      {"TWINSIFT.REV", true, {"--pairs"}, "Runtime error 005 at 0003:0001.\n"},
      {"TWINSIFT.REV", false, {"--pairs=tsv", "--all"}, "Runtime error 005 at 0003:0001.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + (c.on_stdout ? " as standard output" : " as standard error"));
    TempDir dir;
    TempDir capture;
    const std::string user_file = UserFileBytes(kTwins);
    dir.Write("USERFILE.DAT", user_file);
    if (c.name == "TWINSIFT.DUP") dir.Write("TWINSIFT.DUP", "the last report\r\n");
    if (c.name == "TWINSIFT.REV") dir.Write("TWINSIFT.REV", "twinsift verdicts 1\n");
    RunOptions options = Arguments(c.arguments);
    options.append = true;
    (c.on_stdout ? options.stdout_path : options.stderr_path) = dir / c.name;
    (c.on_stdout ? options.stderr_path : options.stdout_path) = capture / "other";
    const RunResult result = RunTwinsift(dir.path(), options);
    EXPECT_EQ(result.exit_code, 5);
    // Before any screen line: the other channel has the error line alone.
    EXPECT_EQ(capture.Read("other"), c.errors);
    EXPECT_EQ(dir.Read("USERFILE.DAT"), user_file);
    if (c.name == "TWINSIFT.DUP") {
      EXPECT_EQ(dir.Read("TWINSIFT.DUP"), "the last report\r\n");
    }
    if (c.name == "TWINSIFT.REV") {
      EXPECT_EQ(dir.Read("TWINSIFT.REV"), "twinsift verdicts 1\n");
    }
  }
}

TEST(HostileChannels, ClosedStandardErrorWithNoDevTakesNoFile) {
  if (TargetIsWindows()) GTEST_SKIP() << "Wine needs its /dev";
  TempDir dir;
  std::string file = UserFileBytes(kTwins);
  file.append(10, 'x');
  RunOptions options;
  options.close_stderr = true;
  options.without_dev = true;
  const RunResult result = RunOn(dir, file, options);
  if (result.skipped) GTEST_SKIP() << "a mount namespace needs root";
  EXPECT_EQ(result.exit_code, 100);
  EXPECT_EQ(dir.Read("TWINSIFT.DUP"), "");
}

TEST(HostileFiles, ASocketForTheUserFileIsRefusedAtTheOpen) {
  if (TargetIsWindows()) GTEST_SKIP() << "a socket is no Windows file";
  TempDir dir;
  const int server = ::socket(AF_UNIX, SOCK_STREAM, 0);
  struct sockaddr_un address {};
  address.sun_family = AF_UNIX;
  const std::string path = dir / "USERFILE.DAT";
  ASSERT_LT(path.size(), sizeof address.sun_path);
  path.copy(address.sun_path, path.size());
  ASSERT_EQ(::bind(server, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{}, std::vector<std::string>{"--pairs"}}) {
    const RunResult result = RunTwinsift(dir.path(), Arguments(arguments));
    EXPECT_EQ(result.exit_code, 5);
    EXPECT_EQ(result.errors, "Runtime error 005 at 0003:0001.\n");
  }
  ::close(server);
}

// A small stack, and too few descriptors for /dev/null: the user file is
// read to its end by plain reads, past the 10000th user.
TEST(HostileLimits, ASmallStackAndFewDescriptorsAreEnough) {
  if (TargetIsWindows()) GTEST_SKIP() << "Wine needs more stack and descriptors than this";
  TempDir plain;
  const std::string file = UserFileBytes(SortedGroups(10002));
  const RunResult expected = RunOn(plain, file);
  ASSERT_EQ(expected.exit_code, 0);
  TempDir dir;
  RunOptions options;
  options.stack_limit = 64 * 1024;
  options.open_files_limit = 5;
  const RunResult result = RunOn(dir, file, options);
  EXPECT_EQ(result.signal, 0);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.errors, UsersLeftOutNotice(10002));
  EXPECT_TRUE(SameBytes(dir.Read("TWINSIFT.DUP"), plain.Read("TWINSIFT.DUP")));
}

// The list's reader has gone: it ends at once and quietly, as a filter does,
// but what standard error has to say still comes. A run keeps its error stop.
TEST(HostileReader, APairListWhoseReaderHasGoneEndsQuietly) {
  TempDir dir;
  std::vector<UserFields> users(65537, UserFields{});
  users[0] = users[1] = kTwins[0];
  RunOptions options = Arguments({"--pairs"});
  options.stdout_broken_pipe = true;
  const RunResult result = RunOn(dir, UserFileBytes(users), options);
  if (TargetIsWindows()) {
    EXPECT_EQ(result.exit_code, 0);
  } else {
    EXPECT_EQ(result.signal, SIGPIPE);
  }
  EXPECT_EQ(result.errors,
            "twinsift: USERFILE.DAT holds 65537 users; only the first 65535 were compared.\n");
  EXPECT_FALSE(dir.Exists("TWINSIFT.DUP"));
}

// A parent that starts the program with SIGPIPE blocked changes nothing:
// the list still ends as a filter does when its reader has gone.
TEST(HostileReader, ABlockedSigpipeStillEndsTheListQuietly) {
  if (TargetIsWindows()) GTEST_SKIP() << "Windows has no SIGPIPE";
  TempDir dir;
  RunOptions options = Arguments({"--pairs"});
  options.stdout_broken_pipe = true;
  options.block_sigpipe = true;
  const RunResult result = RunOn(dir, UserFileBytes(kTwins), options);
  EXPECT_EQ(result.signal, SIGPIPE);
  EXPECT_EQ(result.errors, "");
}

// Under a small address space a run and --version need nothing of the pair
// list's storage; --pairs, when the file's users need more than there is,
// says so and ends with status 8.
TEST(HostileLimits, ASmallAddressSpaceStopsOnlyThePairList) {
  if (TargetIsWindows()) GTEST_SKIP() << "Wine itself needs more address space";
#ifdef TWINSIFT_SANITIZED
  GTEST_SKIP() << "the sanitizers reserve more address space than any limit";
#endif
  TempDir dir;
  RunOptions options;
  options.address_space_limit = 48L << 20;
  EXPECT_EQ(RunOn(dir, UserFileBytes(AmongStrangers(kTwins)), options).exit_code, 0);
  options.arguments = {"--version"};
  EXPECT_EQ(RunOn(dir, UserFileBytes(kTwins), options).exit_code, 0);
  options.arguments = {"--pairs"};
  EXPECT_EQ(RunOn(dir, UserFileBytes(AmongStrangers(kTwins)), options).exit_code, 0);
  options.address_space_limit = 24L << 20;
  const RunResult result = RunOn(dir, UserFileBytes(AmongStrangers(kTwins, 65533)), options);
  EXPECT_EQ(result.signal, 0);
  EXPECT_EQ(result.exit_code, 8);
  EXPECT_EQ(result.screen, "");
  EXPECT_EQ(result.errors, "twinsift: not enough memory to compare the users of USERFILE.DAT\n");
}

TEST(HostileBreaks, AnIgnoredBreakStaysIgnored) {
  if (TargetIsWindows()) GTEST_SKIP() << "Wine passes no Linux signal on as a console event";
  TempDir dir;
  const std::vector<UserFields> users(30000, kTwins[0]);
  RunOptions options;
  options.ignore_sigint = true;
  options.interrupt_in_first_check = true;
  const RunResult result = RunOn(dir, UserFileBytes(users), options);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.errors, UsersLeftOutNotice(30000));
  EXPECT_TRUE(result.screen.ends_with(kFoundSummary)) << result.screen;
}

// A run long enough for a break sent by kill while its first check runs.
RunResult BreakInTheFirstCheck(RunOptions options) {
  TempDir dir;
  options.interrupt_in_first_check = true;
  return RunOn(dir, UserFileBytes(std::vector<UserFields>(300000, kTwins[0])), options);
}

// The second break ends the program in its handler, with one "^C" in all.
TEST(HostileBreaks, ASecondBreakEndsAtOnce) {
  if (TargetIsWindows()) GTEST_SKIP() << "Wine passes no Linux signal on as a console event";
  RunOptions options;
  options.interrupt_twice = true;
  const RunResult result = BreakInTheFirstCheck(options);
  EXPECT_EQ(result.exit_code, 255);
  // The breaks are sent once the first check's line is out; on a loaded
  // machine a later check's line may come out before they land.
  const std::string first_check = kBanner + "\nChecking for duplicate phone numbers.\n";
  EXPECT_TRUE(result.screen.starts_with(first_check)) << result.screen;
  EXPECT_TRUE(result.screen.ends_with(".\n^C\n")) << result.screen;
  EXPECT_EQ(result.screen.find("^C"), result.screen.size() - 3) << result.screen;
}

// A break sent by a program is not on the terminal yet, echoing or not.
TEST(HostileBreaks, AKilledRunShowsTheCaretOnAnEchoingTerminal) {
  if (TargetIsWindows()) GTEST_SKIP() << "a Linux pseudo-terminal is no Windows console";
  RunOptions options;
  options.stdout_terminal = true;
  const RunResult result = BreakInTheFirstCheck(options);
  EXPECT_EQ(result.exit_code, 255);
  // Taken at the next screen write, whichever line that was to be.
  EXPECT_TRUE(result.screen.ends_with(".\r\n^C\r\n")) << result.screen;
}

// On a terminal the list goes out a line a write: after the echoed "^C"
// comes at most the rest of the line being written, and the line end. The
// key is typed while the program waits for the terminal, as when its
// reader (a person, a slow link) has fallen behind.
TEST(HostileBreaks, ABreakStopsThePairListAtOnce) {
  if (TargetIsWindows()) GTEST_SKIP() << "a Linux pseudo-terminal is no Windows console";
  TempDir dir;
  std::vector<UserFields> users;
  for (int group = 0; group < 100; ++group) {
    const std::string tag = Letters(group);
    users.insert(users.end(), 40,
                 UserFields{"Ann" + tag + " Kay" + tag, "pw" + tag,
                            "555-555-" + std::to_string(1000 + group), 140000 + group});
  }
  RunOptions options = Arguments({"--pairs"});
  options.ctrl_c_typed_on_terminal = true;
  options.ctrl_c_once_blocked = true;
  options.break_cue = "Pair 1,";
  const RunResult result = RunOn(dir, UserFileBytes(users), options);
  EXPECT_EQ(result.exit_code, 255);
  const std::size_t caret = result.screen.find("^C");
  ASSERT_NE(caret, std::string::npos);
  const std::string after = result.screen.substr(caret + 2);
  EXPECT_LE(std::count(after.begin(), after.end(), '\n'), 2) << after;
}

}  // namespace
}  // namespace twinsift::e2e
