// The whole run in-process, with faults injected at the operating-system
// seam at moments an end-to-end run cannot reach on purpose.
#include "checks/scan.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

#include "checks/checks_run.h"
#include "runtime/os.h"
#include "temp_dir.h"
#include "user_record_writer.h"

namespace twinsift {
namespace {

class ScanTest : public ::testing::Test {
 protected:
  void TearDown() override { os::Os() = os::SystemCalls(); }

  void WriteUserFile(const std::string& bytes) const { temp_.Write("USERFILE.DAT", bytes); }
  std::string Report() const { return temp_.Read("TWINSIFT.DUP"); }

  // In the death test's child: the directory, quiet screen writes, and the
  // run up to the summary.
  void RunInChild() const {
    if (::chdir(dir_.c_str()) != 0) std::_Exit(90);
    os::Os().write = [](os::Handle handle, const unsigned char* bytes, std::size_t size) {
      if (handle == os::kStdOut) return os::IoResult{size, 0};
      return os::SystemCalls().write(handle, bytes, size);
    };
    if (!testing::RunChecksHere()) std::_Exit(91);
    std::_Exit(0);
  }

  testing::TempDir temp_;
  const std::string dir_ = temp_.path();
};

// 200 users; users 2p-1 and 2p share the phone 212-555-pppp.
std::string PairedPhones() {
  std::string file(kUserRecordSize, '\0');
  for (int n = 1; n <= 200; ++n) {
    char name[16];
    char phone[16];
    std::snprintf(name, sizeof name, "User %03d", n);
    std::snprintf(phone, sizeof phone, "212-555-%04d", (n + 1) / 2);
    tools::AppendRecord(file, tools::EncodeUser({name, "", phone, kNoDate}));
  }
  return file;
}

std::string PairedPhoneLine(int n) {
  char line[96];
  std::snprintf(line, sizeof line, "%5d User %03d%16s 212-555-%04d    -  -  %14s\r\n", n, n, "",
                (n + 1) / 2, "");
  return line;
}

TEST_F(ScanTest, AUserFileDeletedAfterTheExistenceTestIsNotFound) {
  WriteUserFile(PairedPhones());
  EXPECT_EXIT(
      {
        os::Os().path_kind = [](const char* name) {
          const os::PathKind kind = os::SystemCalls().path_kind(name);
          ::unlink(name);
          return kind;
        };
        RunInChild();
      },
      ::testing::ExitedWithCode(2), "^Runtime error 002 at 0003:0001\\.\n$");
  EXPECT_EQ(Report(), "");  // created, its first buffer never written out
}

TEST_F(ScanTest, AFileShortenedBetweenThePassesFailsAtTheMissingMember) {
  WriteUserFile(PairedPhones());
  EXPECT_EXIT(
      {
        // The second open is the phone check's listing half.
        os::Os().open_read = [](const char* name, os::Handle* handle) {
          static int opens = 0;
          if (++opens == 2 && ::truncate(name, 120 * kUserRecordSize) != 0) std::_Exit(92);
          return os::SystemCalls().open_read(name, handle);
        };
        RunInChild();
      },
      ::testing::ExitedWithCode(100), "^Runtime error 100 at 0003:0004\\.\n$");
  // Users 1..119 are left. Pairs 1..59 were listed; user 120, the second of
  // pair 60, fails. The report holds the whole buffers written before.
  std::string listed =
      "Possible duplicate users found by Twinsift.\r\n\r\n\r\n\r\n"
      "Duplicate phone numbers:\r\n\r\n";
  for (int n = 1; n <= 118; n += 2)
    listed += PairedPhoneLine(n) + PairedPhoneLine(n + 1) + "\r\n";
  ASSERT_GT(listed.size(), 2048u);
  EXPECT_EQ(Report(), listed.substr(0, listed.size() / 2048 * 2048));
}

TEST_F(ScanTest, RecordZeroIsNeverAUserWhenTheFileFillsAfterTheFirstEndTest) {
  WriteUserFile(PairedPhones());
  EXPECT_EXIT(
      {
        // The phone check's first end test finds the file still empty.
        os::Os().read_at = [](os::Handle handle, std::uint64_t offset, unsigned char* into,
                              std::size_t size) {
          static bool first = true;
          if (std::exchange(first, false)) return os::IoResult{};
          return os::SystemCalls().read_at(handle, offset, into, size);
        };
        RunInChild();
      },
      ::testing::ExitedWithCode(0), "");
  std::string phones;
  for (int n = 1; n <= 200; n += 2)
    phones += PairedPhoneLine(n) + PairedPhoneLine(n + 1) + "\r\n";
  const std::string report = Report();
  const std::string head =
      "Possible duplicate users found by Twinsift.\r\n\r\n\r\n\r\n"
      "Duplicate phone numbers:\r\n\r\n";
  EXPECT_EQ(report.substr(0, head.size() + phones.size()), head + phones);
}

}  // namespace
}  // namespace twinsift
