/*
 * Checks that an error number and an I/O site become one fixed line of text, and that RunError
 * shows this line and uses the number itself as the exit code.
 */
#include "runtime/run_error.h"

#include <gtest/gtest.h>

namespace twinsift {
namespace {

// Short numbers are padded with zeros, so 2 shows as 002.
TEST(RunErrorMessage, ThreeDigitsAndTheLocationInUpperCaseHex) {
  EXPECT_EQ(RunErrorMessage(2, IoSite::kUserFileOpen), "Runtime error 002 at 0003:0001.");
  EXPECT_EQ(RunErrorMessage(100, IoSite::kUserFileRead), "Runtime error 100 at 0003:0003.");
  EXPECT_EQ(RunErrorMessage(101, IoSite::kReportClose), "Runtime error 101 at 0002:0003.");
  EXPECT_EQ(RunErrorMessage(160, IoSite::kScreenWrite), "Runtime error 160 at 0001:0001.");
}

TEST(RunErrorDeathTest, WritesTheMessageAndExitsWithTheNumber) {
  EXPECT_EXIT(RunError(152, IoSite::kUserFileReadMember), ::testing::ExitedWithCode(152),
              "^Runtime error 152 at 0003:0004\\.\n$");
}

}  // namespace
}  // namespace twinsift
