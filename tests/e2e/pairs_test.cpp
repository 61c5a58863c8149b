// twinsift --pairs: the short list of likely twins on the screen.
#include <sys/stat.h>

#include <dirent.h>

#include <set>

#include "e2e_support.h"

namespace twinsift::e2e {
namespace {

// Users 1 and 2 share phone, birthdate and password; 3 and 4 birthdate and
// password; 5 and 6 only empty fields and their name, which is one piece of
// evidence, so they are not listed. 142518 is 15 March 1990.
const std::vector<UserFields> kSuspects = {
    {"Otto Kranz", "tulip7", "303-555-0101", 142518},
    {"Edda Wulf", "Tulip7", "303 555 0101", 142518},
    {"Ivo Perl", "maple", "404-555-0102", 142519},
    {"Uma Sand", "Maple", "505-555-0103", 142519},
    {"Nils Moor", "", "", kNoDate},
    {"Nils Moor", " ", "", kNoDate},
};

const std::string kSuspectList =
    "Likely twins: pairs of users who share the keys of two or more checks,\n"
    "likeliest first. After each check: how many users hold the shared key.\n"
    "\n"
    "Pair 1: phone 2, birthdate 2, password 2\n"
    "    1 Otto Kranz               303-555-0101  03-15-90\n"
    "    2 Edda Wulf                303 555 0101  03-15-90\n"
    "\n"
    "Pair 2: birthdate 2, password 2\n"
    "    3 Ivo Perl                 404-555-0102  03-16-90\n"
    "    4 Uma Sand                 505-555-0103  03-16-90\n"
    "\n"
    "2 pairs share two or more checks.\n";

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

TEST(Pairs, StrongerEvidenceFirstAndEmptyFieldsCountForNothing) {
  TempDir dir;
  const RunResult result = RunOn(dir, UserFile(kSuspects), Arguments({"--pairs"}));
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.screen, kSuspectList);
  EXPECT_EQ(result.errors, "");
}

TEST(Pairs, TheTabSeparatedFormHasTheSamePairs) {
  TempDir dir;
  const RunResult result = RunOn(dir, UserFile(kSuspects), Arguments({"--pairs=tsv"}));
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.screen,
            "rank\tshared\tphone_holders\tbirthdate_holders\tpassword_holders\tname_holders\t"
            "surname_holders\trecord_1\tname_1\tphone_1\tbirthdate_1\trecord_2\tname_2\tphone_2\t"
            "birthdate_2\n"
            "1\t3\t2\t2\t2\t\t\t1\tOtto Kranz\t303-555-0101\t03-15-90\t2\tEdda Wulf\t"
            "303 555 0101\t03-15-90\n"
            "2\t2\t\t2\t2\t\t\t3\tIvo Perl\t404-555-0102\t03-16-90\t4\tUma Sand\t"
            "505-555-0103\t03-16-90\n");
}

TEST(Pairs, LeavesAnExistingReportAsItWasAndWritesNoFile) {
  TempDir dir;
  const std::string old_report = "Possible duplicate users found by Twinsift.\r\nold\r\n";
  dir.Write("TWINSIFT.DUP", old_report);
  const Timestamps before = Stat(dir / "TWINSIFT.DUP");
  for (const std::string form : {"--pairs", "--pairs=tsv"}) {
    SCOPED_TRACE(form);
    EXPECT_EQ(RunOn(dir, UserFile(kSuspects), Arguments({form})).exit_code, 0);
    EXPECT_EQ(dir.Read("TWINSIFT.DUP"), old_report);
    EXPECT_EQ(Stat(dir / "TWINSIFT.DUP").modified.tv_nsec, before.modified.tv_nsec);
    EXPECT_EQ(FilesIn(dir.path()), (std::set<std::string>{"TWINSIFT.DUP", "USERFILE.DAT"}));
  }
}

// Names and phones are code page 437: converted to UTF-8 for a Linux
// terminal, passed on as stored to a Windows console.
TEST(Pairs, CodePage437NamesComeOutInUtf8) {
  TempDir dir;
  const std::vector<UserFields> users = {
      {"J\x94rg M\x81ller", "edelwei\xE1", "303-555-0188", 142518},
      {"J\x94rg M\x81ller", "x", "303-555-0188", 142518}};
  const RunResult result = RunOn(dir, UserFile(users), Arguments({"--pairs"}));
  EXPECT_EQ(result.exit_code, 0);
  const std::string name = TargetIsWindows() ? "J\x94rg M\x81ller" : "J\xC3\xB6rg M\xC3\xBCller";
  const std::string line = " 303-555-0188  03-15-90\n";
  EXPECT_NE(result.screen.find("    1 " + name + std::string(13, ' ') + line), std::string::npos)
      << result.screen;
  EXPECT_NE(result.screen.find("Pair 1: phone 2, birthdate 2, name 2 + surname 2\n"),
            std::string::npos);
}

TEST(Pairs, WhereEveryUserSharesEveryKeyTheListIsEmptyAndSaysWhy) {
  TempDir dir;
  const UserFields sam{"Sam Same", "samesame", "555-555-0100", 142518};
  const RunResult result =
      RunOn(dir, UserFile(std::vector<UserFields>(60, sam)), Arguments({"--pairs"}));
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.screen,
            "Likely twins: pairs of users who share the keys of two or more checks,\n"
            "likeliest first. After each check: how many users hold the shared key.\n"
            "\n"
            "Too common to count (held by more than 50 users):\n"
            "  phone like 555-555-0100, 60 users\n"
            "  birthdate 03-15-90, 60 users\n"
            "  a password, 60 users\n"
            "  name S525, 60 users\n"
            "  surname S500, 60 users\n"
            "\n"
            "No pairs share two or more checks; 5 keys were too common to count.\n");
}

// The same reading as a run: the same refusals and error stops, before any
// line of the list.
TEST(Pairs, StopsOnTheErrorsOfARun) {
  TempDir dir;
  std::string cut = UserFile(kSuspects);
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

// Users 10001 and 10002 repeat users 1 and 2 but are not checked; past the
// 10000th user the notice follows the list's last line.
TEST(Pairs, PastTenThousandUsersTheNoticeFollowsTheList) {
  TempDir dir;
  std::vector<UserFields> users(10002, UserFields{});
  users[0] = users[10000] = kSuspects[0];
  users[1] = users[10001] = kSuspects[1];
  const RunResult result = RunOn(dir, UserFile(users), Arguments({"--pairs"}));
  EXPECT_EQ(result.exit_code, 0);
  const std::string last_lines =
      "    2 Edda Wulf                303 555 0101  03-15-90\n"
      "\n"
      "1 pair shares two or more checks.\n";
  EXPECT_TRUE(result.screen.ends_with(last_lines)) << result.screen;
  EXPECT_EQ(result.errors, UsersLeftOutNotice(10002));
}

}  // namespace
}  // namespace twinsift::e2e
