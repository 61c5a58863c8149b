// End-to-end runs under faults: full disks, damaged and changing user files,
// Ctrl-C. The program must finish or stop with a stated error, never crash.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "e2e_support.h"

namespace twinsift::e2e {
namespace {

TEST(Faults, AFullDiskStopsAtTheFirstBufferOfALargeReport) {
  if (TargetIsWindows())
    GTEST_SKIP() << "a Linux file-size limit binds Wine's own files too, before the program's";
  TempDir dir;
  RunOptions options;
  options.file_size_limit = 1000;
  const RunResult result = RunOn(dir, UserFileBytes(std::vector<UserFields>(752, kSam)), options);
  EXPECT_EQ(result.exit_code, 101);
  EXPECT_EQ(result.screen, kBanner + "\nChecking for duplicate phone numbers.\n");
  EXPECT_EQ(result.errors, "Runtime error 101 at 0002:0002.\n");
}

// A record whose three length bytes are 255: every string runs to the end of
// the record, over the other fields and the birthdate.
RecordBytes OverlongRecord() {
  RecordBytes record;
  record.fill('x');
  record[4] = 255;
  record[73] = 255;
  record[88] = 255;
  tools::PutInt32(record, 224, kNoDate);
  return record;
}

TEST(Faults, LengthBytesBeyondTheirFieldsStopAtTheRecordEnd) {
  TempDir dir;
  std::string file;
  for (std::size_t i = 0; i < kUserRecordSize; ++i)
    file += static_cast<char>(i * 37 + 11);
  AppendRecord(file, OverlongRecord());
  AppendRecord(file, OverlongRecord());
  const RunResult result = RunOn(dir, file);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.screen, kBanner + kProgress + kFoundSummary);
  // Name and phone show their first 24 and 12 bytes, the password its
  // first 14; every key is the same for both users (phone 0, no date, X200).
  std::string pair;
  for (const char* number : {"    1", "    2"}) {
    pair += std::string(number) + " " + std::string(24, 'x') + " " + std::string(12, 'x') +
            "    -  -    " + std::string(14, '*') + "\r\n";
  }
  pair += "\r\n";
  EXPECT_EQ(dir.Read("TWINSIFT.DUP"), ReportOfTheSameGroups(pair));
}

TEST(Faults, SeventyThousandRecordsRunNormally) {
  TempDir dir;
  std::vector<UserFields> users(70000, UserFields{"", "", "", kNoDate});
  for (std::size_t n = 0; n < users.size(); ++n)
    users[n].name = std::string("U").append(std::to_string(n + 1));
  const RunResult result = RunOn(dir, UserFileBytes(users));
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.errors, UsersLeftOutNotice(70000));
  const std::string report = dir.Read("TWINSIFT.DUP");
  // Every user has no phone and no date: users 1..10000 in groups of 750.
  const std::string phone = report.substr(0, report.find("Duplicate birthdates:"));
  EXPECT_NE(phone.find("\r\n10000 U10000 "), std::string::npos);
  EXPECT_EQ(report.find("10001 "), std::string::npos);
}

// Rewrites, appends to and shortens the file at random until the deadline.
[[noreturn]] void DisturbFile(const std::string& path, std::chrono::milliseconds how_long) {
  const int fd = ::open(path.c_str(), O_RDWR);
  testing::Random next(2463534242u);
  const auto end = std::chrono::steady_clock::now() + how_long;
  unsigned char junk[300];
  while (std::chrono::steady_clock::now() < end) {
    for (unsigned char& c : junk)
      c = static_cast<unsigned char>(next());
    const off_t size = ::lseek(fd, 0, SEEK_END);
    const std::uint32_t op = next() % 16;
    if (op < 8) {  // rewrite part of a record
      if (::pwrite(fd, junk, next() % sizeof junk, next() % (size + 1)) < 0) _exit(3);
    } else if (op < 12) {  // append a record
      if (::pwrite(fd, junk, 258, size) < 0) _exit(3);
    } else if (op < 14) {  // cut back to whole records
      const off_t whole = size - size % 258 - 258 * static_cast<off_t>(next() % 4);
      if (whole > 258 * 200 && ::ftruncate(fd, whole) != 0) _exit(3);
    } else if (op == 14) {  // append part of a record
      if (::pwrite(fd, junk, 1 + next() % 257, size) < 0) _exit(3);
    } else {
      ::usleep(200);
    }
  }
  _exit(0);
}

TEST(Faults, AnotherProcessChangingTheFileMeanwhile) {
  TempDir dir;
  std::vector<UserFields> users(3000, kSam);
  for (std::size_t n = 0; n < users.size(); n += 3)
    users[n].phone = std::to_string(n);
  dir.Write("USERFILE.DAT", UserFileBytes(users));
  const pid_t writer = ::fork();
  if (writer == 0) DisturbFile(dir / "USERFILE.DAT", std::chrono::milliseconds(1500));
  // A short read at any of the user file's reading places.
  const std::vector<std::string> short_read_lines = {"Runtime error 100 at 0003:0003.\n",
                                                     "Runtime error 100 at 0003:0004.\n",
                                                     "Runtime error 100 at 0003:0005.\n"};
  int runs = 0;
  int short_reads = 0;
  int status = 0;
  while (::waitpid(writer, &status, WNOHANG) == 0) {
    const RunResult result = RunTwinsift(dir.path());
    ++runs;
    EXPECT_EQ(result.signal, 0);
    if (result.exit_code == 0) {
      EXPECT_EQ(result.errors, "");
    } else {
      EXPECT_EQ(result.exit_code, 100);
      ++short_reads;
      EXPECT_NE(std::find(short_read_lines.begin(), short_read_lines.end(), result.errors),
                short_read_lines.end())
          << result.errors;
    }
  }
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_GT(runs, 2);
  std::printf("%d runs, %d stopped with a short read\n", runs, short_reads);
}

TEST(Faults, CtrlCStopsAtTheNextScreenWriteWithWholeBuffersOnDisk) {
  TempDir dir;
  std::vector<UserFields> users(300000, kSam);
  for (std::size_t n = 0; n < users.size(); n += 2)
    users[n].name = "Al Lee";
  const std::string file = UserFileBytes(users);
  ASSERT_EQ(RunOn(dir, file).exit_code, 0);
  const std::string complete = dir.Read("TWINSIFT.DUP");
  RunOptions interrupt;
  interrupt.interrupt_in_first_check = true;
  const RunResult result = RunOn(dir, file, interrupt);
  EXPECT_EQ(result.exit_code, 255);
  EXPECT_EQ(result.screen.rfind(kBanner, 0), 0u) << result.screen;
  EXPECT_EQ(result.screen.substr(result.screen.size() - 3), "^C\n") << result.screen;
  EXPECT_EQ(result.screen.find("Twinsift finished"), std::string::npos);
  const std::string report = dir.Read("TWINSIFT.DUP");
  EXPECT_EQ(report.size() % 2048, 0u);
  EXPECT_EQ(complete.compare(0, report.size(), report), 0);
}

}  // namespace
}  // namespace twinsift::e2e
