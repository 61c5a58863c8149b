/*
 * Runs ReportFile against FakeOs, which records the bytes written and the size of each write, to
 * pin down when buffered text leaves the program. A report is created first, then given text, and
 * closing it sends out what is still buffered. The death tests set an error number in the fake and
 * check the exit code and the place named in the message.
 */
#include "runtime/report_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "fake_os.h"

namespace twinsift {
namespace {

using testing::FakeOs;

TEST(ReportFile, TextReachesTheFileInWholeBuffersAndAtClose) {
  FakeOs fake;
  ReportFile report;
  report.Create("r");
  std::string expected;
  for (int n = 0; n < 100; ++n) {
    const std::string line = "line " + std::to_string(n) + std::string(40, '.');
    report.WriteLine(line);
    expected += line + "\r\n";
  }
  report.WriteLine();
  expected += "\r\n";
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
  report.Create("r");
  report.Write(std::string(2048, 'x'));
  EXPECT_EQ(fake.write_sizes, std::vector<std::size_t>{2048});
  report.Close();
  EXPECT_EQ(fake.write_sizes, std::vector<std::size_t>{2048});
}

// The place tells which call made the write: 3000 bytes overfill the 2048-byte buffer inside
// Write, while "short" stays buffered until Close.
TEST(ReportFileDeathTest, FailuresStopWithTheirNumberAndPlace) {
  EXPECT_EXIT(
      {
        FakeOs fake;
        fake.open_error = EACCES;
        ReportFile report;
        report.Create("r");
      },
      ::testing::ExitedWithCode(5), "^Runtime error 005 at 0002:0001\\.\n$");
  EXPECT_EXIT(
      {
        FakeOs fake;
        fake.write_error = ENOSPC;
        ReportFile report;
        report.Create("r");
        report.Write(std::string(3000, 'x'));
      },
      ::testing::ExitedWithCode(101), "^Runtime error 101 at 0002:0002\\.\n$");
  EXPECT_EXIT(
      {
        FakeOs fake;
        fake.write_error = ENOSPC;
        ReportFile report;
        report.Create("r");
        report.WriteLine("short");
        report.Close();
      },
      ::testing::ExitedWithCode(101), "^Runtime error 101 at 0002:0003\\.\n$");
}

}  // namespace
}  // namespace twinsift
