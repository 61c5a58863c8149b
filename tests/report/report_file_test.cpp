/*
 * Runs ReportFile against the in-memory FakeOs, which records the size of each write and can
 * refuse a create or a write. The tests follow text from Write and WriteLine through a buffer of
 * 2048 bytes to the file, with Close sending the rest. The failure cases run in a child process
 * and check its exit code and message.
 */
#include "report/report_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "runtime/fake_os.h"

namespace twinsift {
namespace {

using testing::FakeOs;

TEST(ReportFile, TextReachesTheFileInWholeBuffersAndAtClose) {
  FakeOs fake;
  ReportFile report;
  report.Create("r", "u");
  std::string expected;
  for (int n = 0; n < 100; ++n) {
    const std::string line = "line " + std::to_string(n) + std::string(40, '.');
    report.WriteLine(line);
    expected += line + "\r\n";
  }
  report.WriteLine();
  expected += "\r\n";
  // The lines come to 10 * 48 + 90 * 49 + 2 = 4892 bytes, so two buffers go out before Close and
  // 796 bytes are left for it.
  ASSERT_GT(expected.size(), 2 * 2048u);
  EXPECT_EQ(fake.write_sizes, (std::vector<std::size_t>{2048, 2048}));
  EXPECT_EQ(fake.written, expected.substr(0, 4096));
  report.Close();
  EXPECT_EQ(fake.write_sizes.back(), expected.size() - 4096);
  EXPECT_EQ(fake.written, expected);
}

TEST(ReportFile, AFullBufferIsWrittenOutAtOnceAndNothingMoreAtClose) {
  FakeOs fake;
  ReportFile report;
  report.Create("r", "u");
  report.Write(std::string(2048, 'x'));
  EXPECT_EQ(fake.write_sizes, std::vector<std::size_t>{2048});
  report.Close();
  EXPECT_EQ(fake.write_sizes, std::vector<std::size_t>{2048});
}

TEST(ReportFileDeathTest, FailuresStopWithTheirNumberAndPlace) {
  struct Case {
    int FakeOs::*fault;
    int platform_error;
    std::size_t bytes;  // written before the report is closed
    int exit_code;
    const char* message;
  };
  // The number depends on the step as well as on the error: ENOSPC is 5 from a create but 101 from
  // a write. With 3000 bytes the buffer fills inside Write, which stops at place 2; 5 bytes wait
  // in the buffer until Close, which stops at place 3.
  const Case cases[] = {
      {&FakeOs::open_error, EACCES, 0, 5, "^Runtime error 005 at 0002:0001\\.\n$"},
      // No room for a new directory entry or inode: a refused create.
      {&FakeOs::open_error, ENOSPC, 0, 5, "^Runtime error 005 at 0002:0001\\.\n$"},
      {&FakeOs::open_error, EDQUOT, 0, 5, "^Runtime error 005 at 0002:0001\\.\n$"},
      {&FakeOs::write_error, ENOSPC, 3000, 101, "^Runtime error 101 at 0002:0002\\.\n$"},
      {&FakeOs::write_error, ENOSPC, 5, 101, "^Runtime error 101 at 0002:0003\\.\n$"},
  };
  for (const Case& c : cases) {
    EXPECT_EXIT(
        {
          FakeOs fake;
          fake.*c.fault = c.platform_error;
          ReportFile report;
          report.Create("r", "u");
          report.Write(std::string(c.bytes, 'x'));
          report.Close();
        },
        ::testing::ExitedWithCode(c.exit_code), c.message);
  }
}

}  // namespace
}  // namespace twinsift
