// End-to-end runs of the twinsift binary on user files built here.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "e2e_support.h"

namespace twinsift::e2e {
namespace {

using tools::UserFields;

TEST(MissingUserFile, BellAndMessageAndAnOldReportUntouched) {
  TempDir dir;
  dir.Write("TWINSIFT.DUP", "old report\r\n");
  const RunResult result = RunTwinsift(dir.path());
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.screen, kBanner + kMissing);
  EXPECT_EQ(result.errors, "");
  EXPECT_EQ(dir.Read("TWINSIFT.DUP"), "old report\r\n");
}

TEST(MissingUserFile, ADirectoryOfThatNameIsNoUserFile) {
  TempDir dir;
  ASSERT_EQ(::mkdir((dir / "USERFILE.DAT").c_str(), 0755), 0);
  const RunResult result = RunTwinsift(dir.path());
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.screen, kBanner + kMissing);
  EXPECT_FALSE(dir.Exists("TWINSIFT.DUP"));
}

TEST(NoUsers, EmptyFileAndRecordZeroOnlyGiveTheBareReport) {
  for (const std::string& file : {std::string(), std::string(kUserRecordSize, '\x01')}) {
    TempDir dir;
    const RunResult result = RunOn(dir, file);
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.screen, kBanner + kProgress + kNoneSummary);
    EXPECT_EQ(dir.Read("TWINSIFT.DUP"), kEmptyReport);
  }
}

TEST(ShortRecord, StopsWithError100AfterTheWholeRecords) {
  TempDir dir;
  const UserFields same{"Same Name", "pw", "212-555-0147", 142518};
  std::string file = UserFileBytes({same, same});
  file.append(10, 'x');
  ASSERT_EQ(file.size(), 258u * 3 + 10);
  const RunResult result = RunOn(dir, file);
  EXPECT_EQ(result.exit_code, 100);
  EXPECT_EQ(result.screen, kBanner + "\nChecking for duplicate phone numbers.\n");
  EXPECT_EQ(result.errors, "Runtime error 100 at 0003:0003.\n");
  // The report's first buffer was never full: nothing reached the disk.
  EXPECT_EQ(dir.Read("TWINSIFT.DUP"), "");
}

const std::vector<UserFields> kFourUsers = {
    {"Anna Burg", "alpha", "212-555-0147", 142518},  // 1990-03-15
    {"Otto Berg", "omega", "212-555-0147", 100000},  // 1873-10-16
    {"Anna Berg", "Alfa", "303-555-0100", 142518},
    {"Carl Zed", "zzz", "404-555-0199", 50000},  // 1736-11-23
};
const std::string kAnnaBurg =
    "    1 Anna Burg" + std::string(15, ' ') + " 212-555-0147  03-15-90  *****       \r\n";
const std::string kOttoBerg =
    "    2 Otto Berg" + std::string(15, ' ') + " 212-555-0147  10-16-73  *****       \r\n";
const std::string kAnnaBerg =
    "    3 Anna Berg" + std::string(15, ' ') + " 303-555-0100  03-15-90  ****        \r\n";

TEST(Groups, EverySectionWithItsHeadingAndTheSurnameGap) {
  TempDir dir;
  dir.Write("TWINSIFT.DUP", std::string(5000, 'o'));  // replaced, never appended to
  const RunResult result = RunOn(dir, UserFileBytes(kFourUsers));
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.screen, kBanner + kProgress + kFoundSummary);
  EXPECT_EQ(result.errors, "");
  // Phone and birthdate groups are the last entries of their sorted index.
  // Surnames BURG, BERG, BERG share B620 and are listed in surname order.
  const std::string expected = kTitle +                                           //
                               kPhoneHead + kAnnaBurg + kOttoBerg + "\r\n" +      //
                               kBirthdateHead + kAnnaBurg + kAnnaBerg + "\r\n" +  //
                               kPasswordHead + kAnnaBurg + kAnnaBerg + "\r\n" +   //
                               kNameHead + kAnnaBurg + kAnnaBerg + "\r\n" +       //
                               kSurnameHead + kOttoBerg + kAnnaBerg + kAnnaBurg + "\r\n";
  EXPECT_EQ(dir.Read("TWINSIFT.DUP"), expected);
}

TEST(Limits, ARunLongerThan750IsListedAsGroupsOfAtMost750) {
  // Equal keys never move in the sort, so every check lists records 1..750,
  // then the rest of the run, even a lone last member.
  for (const std::uint16_t count : {751, 752}) {
    SCOPED_TRACE(count);
    TempDir dir;
    const RunResult result = RunOn(dir, UserFileBytes(std::vector<UserFields>(count, kSam)));
    EXPECT_EQ(result.exit_code, 0);
    const std::string groups = SameUserGroups(1, 750) + SameUserGroups(751, count);
    EXPECT_TRUE(SameBytes(dir.Read("TWINSIFT.DUP"), ReportOfTheSameGroups(groups)));
  }
}

// 10000 identical users, then more of them: every check lists users 1 to
// 10000 in groups of 750 and a last one of 250, and no user after them.
TEST(Limits, TheWholeReportPastTheTenThousandthUser) {
  TempDir dir;
  const RunResult result = RunOn(dir, UserFileBytes(std::vector<UserFields>(10005, kSam)));
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.screen, kBanner + kProgress + kFoundSummary);
  EXPECT_EQ(result.errors, UsersLeftOutNotice(10005));
  std::string groups;
  for (std::uint16_t first = 1; first <= 10000; first += 750)
    groups += SameUserGroups(first, static_cast<std::uint16_t>(std::min(first + 749, 10000)));
  EXPECT_TRUE(SameBytes(dir.Read("TWINSIFT.DUP"), ReportOfTheSameGroups(groups)));
}

// The users after the 10000th are read to the end of the file, so a record
// cut short there stops the first check like any other.
TEST(Limits, APartialRecordPastTheTenThousandthUserIsAShortRead) {
  TempDir dir;
  std::string file = UserFileBytes(std::vector<UserFields>(10002, kSam));
  file.append(100, 'x');
  const RunResult result = RunOn(dir, file);
  EXPECT_EQ(result.exit_code, 100);
  EXPECT_EQ(result.screen, kBanner + "\nChecking for duplicate phone numbers.\n");
  EXPECT_EQ(result.errors, "Runtime error 100 at 0003:0003.\n");
  EXPECT_EQ(dir.Read("TWINSIFT.DUP"), "");
}

// Exactly 10000 users are all checked: nothing is said of users left out.
TEST(Limits, TenThousandUsersAreCheckedWithoutANotice) {
  TempDir dir;
  const RunResult result = RunOn(dir, UserFileBytes(std::vector<UserFields>(10000, UserFields{})));
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.screen, kBanner + kProgress + kFoundSummary);
  EXPECT_EQ(result.errors, "");
}

TEST(Limits, UsersAfterThe10000thTakeNoPart) {
  TempDir dir;
  std::vector<UserFields> users;
  for (int n = 1; n <= 10001; ++n) {
    char phone[16];
    std::snprintf(phone, sizeof phone, "%03d-%03d-%04d", n % 1000, n / 1000 % 1000, n % 10000);
    users.push_back(
        {std::string("U").append(std::to_string(n)), std::to_string(n), phone, 1000 + n});
  }
  // User 10001 repeats user 1 and user 10000 in every field; neither is listed.
  users[10000] = users[0];
  users[10000].phone = users[9999].phone;
  users[10000].name = users[9999].name;
  users[10000].birthdate = users[9999].birthdate;
  const RunResult result = RunOn(dir, UserFileBytes(users));
  EXPECT_EQ(result.exit_code, 0);
  const std::string report = dir.Read("TWINSIFT.DUP");
  EXPECT_EQ(report.find("10001 "), std::string::npos);
  const std::string phone_section =
      report.substr(kTitle.size(), report.find("Duplicate birthdates:") - kTitle.size());
  EXPECT_EQ(phone_section, kPhoneHead + "\r\n\r\n\r\n");
}

// The shipped sample and its report, worked out independently of this code.
TEST(Sample, TheReportIsTheExpectedOne) {
  TempDir dir;
  const std::string examples = std::string(TWINSIFT_SOURCE_DIR) + "/examples/";
  const RunResult result = RunOn(dir, ReadFile(examples + "USERFILE.DAT"));
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.screen, kBanner + kProgress + kFoundSummary);
  EXPECT_EQ(dir.Read("TWINSIFT.DUP"), ReadFile(examples + "TWINSIFT.DUP"));
}

TEST(Report, ADirectoryOfTheReportsNameIsAccessDenied) {
  TempDir dir;
  ASSERT_EQ(::mkdir((dir / "TWINSIFT.DUP").c_str(), 0755), 0);
  const RunResult result = RunOn(dir, UserFileBytes(kFourUsers));
  EXPECT_EQ(result.exit_code, 5);
  EXPECT_EQ(result.screen, kBanner);
  EXPECT_EQ(result.errors, "Runtime error 005 at 0002:0001.\n");
}

// A file-size limit stands in for a full disk: a link to /dev/full is a
// link, and refused.
TEST(Report, AFullDiskIsError101) {
  if (TargetIsWindows())
    GTEST_SKIP() << "a Linux file-size limit binds Wine's own files too, before the program's";
  TempDir dir;
  RunOptions options;
  // Room for the screen's lines, not for the whole report.
  options.file_size_limit = 200;
  const RunResult result = RunOn(dir, UserFileBytes(kFourUsers), options);
  EXPECT_EQ(result.exit_code, 101);
  // The report is smaller than one buffer: it is written out at close.
  EXPECT_EQ(result.screen, kBanner + kProgress);
  EXPECT_EQ(result.errors, "Runtime error 101 at 0002:0003.\n");
}

TEST(Screen, ClearedOnlyWhenItIsATerminal) {
  if (TargetIsWindows()) {
    GTEST_SKIP() << "Under Wine a Linux pseudo-terminal is no Windows console: the program "
                    "rightly sees no console to clear";
  }
  TempDir dir;
  RunOptions terminal;
  terminal.stdout_terminal = true;
  const RunResult result = RunOn(dir, UserFileBytes(kFourUsers), terminal);
  EXPECT_EQ(result.exit_code, 0);
  // The terminal turns each line feed into CR LF on its way out.
  EXPECT_EQ(result.screen.rfind("\x1b[H\x1b[2JTwinsift, version 1.1\r\n", 0), 0u) << result.screen;
  EXPECT_EQ(RunOn(dir, UserFileBytes(kFourUsers)).screen.find('\x1b'), std::string::npos);
}

TEST(Screen, AFailingScreenWriteIsAnErrorStop) {
  struct Case {
    RunOptions options;
    int number;
  };
  std::vector<Case> cases(2);
  cases[0].options.stdout_path = "/dev/full";
  cases[0].number = 101;
  cases[1].options.stdout_broken_pipe = true;
  cases[1].number = 160;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    TempDir dir;
    const RunResult result = RunOn(dir, UserFileBytes(kFourUsers), c.options);
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.exit_code, c.number);
    char message[64];
    std::snprintf(message, sizeof message, "Runtime error %03d at 0001:0001.\n", c.number);
    EXPECT_EQ(result.errors, message);
    EXPECT_FALSE(dir.Exists("TWINSIFT.DUP"));
  }
}

}  // namespace
}  // namespace twinsift::e2e
