// twinsift --pairs: the weighed list of likely twins on the screen.
#include <sys/stat.h>

#include <dirent.h>

#include <map>
#include <set>
#include <sstream>

#include "e2e_support.h"
#include "util/cp437.h"

namespace twinsift::e2e {
namespace {

RunOptions Arguments(std::vector<std::string> arguments) {
  RunOptions options;
  options.arguments = std::move(arguments);
  return options;
}

std::set<std::string> FilesIn(const std::string& path) {
  std::set<std::string> names;
  DIR* dir = ::opendir(path.c_str());
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.insert(name);
  }
  ::closedir(dir);
  return names;
}

std::string Expected(const std::string& name) {
  return ReadFile(std::string(TWINSIFT_SOURCE_DIR) + "/tests/e2e/expected/" + name);
}

// A Windows console takes the stored code page 437 bytes: the UTF-8 of the
// kept lists turned back into them.
std::string AsTheScreenShowsIt(const std::string& utf8) {
  if (!TargetIsWindows()) return utf8;
  std::map<std::string, char> code_of;
  for (int code = 0x80; code <= 0xFF; ++code) {
    std::string character;
    AppendUtf8FromCp437(character, std::string(1, static_cast<char>(code)));
    code_of[character] = static_cast<char>(code);
  }
  std::string stored;
  for (std::size_t at = 0; at < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[at]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : 3;
    const std::string character = utf8.substr(at, length);
    stored += length == 1 ? character[0] : code_of.at(character);
    at += length;
  }
  return stored;
}

// The shipped sample's lists, in all four forms, as the model kept with
// the test (tests/e2e/pair_model.py, from the documented rules alone)
// worked them out: every level, every weight to the tenth of a bit, the
// threshold for 48 users, the groups and the order.
TEST(Pairs, TheSamplesListsAreTheModelsToTheTenthOfABit) {
  struct Case {
    std::vector<std::string> arguments;
    std::string expected;
    bool stored_bytes;  // the text form: on Windows as the console takes it
  };
  const std::vector<Case> cases = {
      {{"--pairs"}, "sample-pairs.txt", true},
      {{"--pairs", "--all"}, "sample-pairs-all.txt", true},
      {{"--pairs=tsv"}, "sample-pairs.tsv", false},
      {{"--pairs=tsv", "--all"}, "sample-pairs-all.tsv", false},
  };
  const std::string sample = ReadFile(std::string(TWINSIFT_SOURCE_DIR) + "/examples/USERFILE.DAT");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    TempDir dir;
    const RunResult result = RunOn(dir, sample, Arguments(c.arguments));
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.errors, "");
    const std::string expected = Expected(c.expected);
    EXPECT_EQ(result.screen, c.stored_bytes ? AsTheScreenShowsIt(expected) : expected);
  }
}

TEST(Pairs, LeavesAnExistingReportAsItWasAndWritesNoFile) {
  TempDir dir;
  const std::string old_report = "Possible duplicate users found by Twinsift.\r\nold\r\n";
  dir.Write("TWINSIFT.DUP", old_report);
  const Timestamps before = Stat(dir / "TWINSIFT.DUP");
  const std::string sample = ReadFile(std::string(TWINSIFT_SOURCE_DIR) + "/examples/USERFILE.DAT");
  for (const std::string form : {"--pairs", "--pairs=tsv"}) {
    SCOPED_TRACE(form);
    EXPECT_EQ(RunOn(dir, sample, Arguments({form, "--all"})).exit_code, 0);
    EXPECT_EQ(dir.Read("TWINSIFT.DUP"), old_report);
    EXPECT_EQ(Stat(dir / "TWINSIFT.DUP").modified.tv_nsec, before.modified.tv_nsec);
    EXPECT_EQ(FilesIn(dir.path()), (std::set<std::string>{"TWINSIFT.DUP", "USERFILE.DAT"}));
  }
}

// A spreadsheet runs a cell that begins with =, +, - or @ as a formula:
// such a name or phone comes behind a '.
TEST(Pairs, TextCellsThatLookLikeFormulasAreKeptAsText) {
  TempDir dir;
  const std::vector<UserFields> users = {
      {"=cmd|' /C calc'!A0 Kay", "hunter22", "+1 303 555 0", 142518},
      {"=cmd|' /C calc'!A0 Kay", "hunter22", "+1 303 555 0", 142518},
  };
  const RunResult result =
      RunOn(dir, UserFileBytes(AmongStrangers(users)), Arguments({"--pairs=tsv"}));
  EXPECT_EQ(result.exit_code, 0);
  std::istringstream lines(result.screen);
  std::string header;
  std::string pair;
  std::getline(lines, header);
  std::getline(lines, pair);
  EXPECT_TRUE(
      pair.ends_with("\t'=cmd|' /C calc'!A0 Kay\t'+1 303 555 0\t1990-03-15\t"
                     "'=cmd|' /C calc'!A0 Kay\t'+1 303 555 0\t1990-03-15"))
      << pair;
}

// Every user takes part: a second registration is the newer record, so a
// pair may lie wholly past the 10000th user, which the report leaves out.
TEST(Pairs, APairPastTheTenThousandthUserIsFound) {
  TempDir dir;
  const UserFields otto{"Otto Kranz", "tulip7", "303-555-0101", 142518};
  const std::vector<UserFields> users = AmongStrangers({otto, otto}, 10000);
  const RunResult result = RunOn(dir, UserFileBytes(users), Arguments({"--pairs=tsv"}));
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.errors, "");
  EXPECT_NE(result.screen.find("\t10001\t10002\tsame\t"), std::string::npos) << result.screen;
}

// Far more than the 32 KiB the list is written out in: every pair comes
// out once, in rank order, and the last line counts them all.
TEST(Pairs, AListLongerThanTheOutputBufferComesOutOnceAndWhole) {
  TempDir dir;
  std::vector<UserFields> users;
  for (int person = 0; person < 400; ++person) {
    const std::string tag = Letters(person);
    const UserFields user{"Ann" + tag + " Kay" + tag, "pw" + tag,
                          "555-555-" + std::to_string(1000 + person), 140000 + person};
    users.insert(users.end(), {user, user});
  }
  const RunResult result = RunOn(dir, UserFileBytes(users), Arguments({"--pairs"}));
  EXPECT_EQ(result.exit_code, 0);
  ASSERT_GT(result.screen.size(), 4u * 32 * 1024);
  std::size_t pairs = 0;
  for (std::size_t at = result.screen.find("\nPair "); at != std::string::npos;
       at = result.screen.find("\nPair ", at + 1)) {
    ++pairs;
    EXPECT_EQ(result.screen.compare(at + 6, std::to_string(pairs).size() + 1,
                                    std::to_string(pairs) + ","),
              0);
  }
  EXPECT_EQ(pairs, 400u);
  EXPECT_NE(result.screen.find("\n400 pairs at or above the threshold of "), std::string::npos);
}

// No stored byte reaches the terminal as a control code: each shows as its
// PC screen symbol (on Windows as '?').
TEST(Pairs, ControlCodesInTheFieldsNeverReachTheTerminal) {
  TempDir dir;
  const std::vector<UserFields> users = {
      {"Eve\x1b[2J Ost", "tulip7",
       "303\x07"
       "555-0101",
       142518},
      {"Eve\x1b[2J Ost", "tulip7",
       "303\x07"
       "555-0101",
       142518},
  };
  for (const std::string form : {"--pairs", "--pairs=tsv"}) {
    SCOPED_TRACE(form);
    const RunResult result = RunOn(dir, UserFileBytes(AmongStrangers(users)), Arguments({form}));
    EXPECT_EQ(result.exit_code, 0);
    for (const char c : result.screen)
      EXPECT_TRUE(static_cast<unsigned char>(c) >= 0x20 || c == '\n' || c == '\t');
    EXPECT_NE(result.screen.find("Eve"), std::string::npos);
  }
}

// The same reading as a run: the same refusals and error stops, before any
// line of the list.
TEST(Pairs, StopsOnTheErrorsOfARun) {
  TempDir dir;
  const std::vector<UserFields> twins(2,
                                      UserFields{"Otto Kranz", "tulip7", "303-555-0101", 142518});
  std::string cut = UserFileBytes(twins);
  cut.append(100, 'x');
  RunResult result = RunOn(dir, cut, Arguments({"--pairs"}));
  EXPECT_EQ(result.exit_code, 100);
  EXPECT_EQ(result.screen, "");
  EXPECT_EQ(result.errors, "Runtime error 100 at 0003:0003.\n");

  TempDir empty;
  result = RunTwinsift(empty.path(), Arguments({"--pairs"}));
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.screen, "");
  EXPECT_EQ(result.errors, "User data file missing! USERFILE.DAT\n");
  EXPECT_EQ(FilesIn(empty.path()), std::set<std::string>{});
}

TEST(Pairs, AFifoIsRefusedAsARunRefusesIt) {
  if (TargetIsWindows()) GTEST_SKIP() << "a FIFO is no Windows file";
  TempDir dir;
  ASSERT_EQ(::mkfifo((dir / "USERFILE.DAT").c_str(), 0644), 0);
  RunOptions options = Arguments({"--pairs"});
  options.timeout_seconds = 10;
  const RunResult result = RunTwinsift(dir.path(), options);
  EXPECT_FALSE(result.timed_out);
  EXPECT_EQ(result.exit_code, 5);
  EXPECT_EQ(result.screen, "");
  EXPECT_EQ(result.errors, "Runtime error 005 at 0003:0001.\n");
}

}  // namespace
}  // namespace twinsift::e2e
