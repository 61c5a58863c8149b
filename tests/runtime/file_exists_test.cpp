/*
 * Tests os::FileExists twice over: against real files, directories and missing names in a
 * temporary directory, and with path_kind replaced in the call table to see which name reaches it.
 */
#include "runtime/os.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "temp_dir.h"

namespace twinsift {
namespace {

class FileExistsTest : public ::testing::Test {
 protected:
  // Declared before dir_, which is initialized from it.
  testing::TempDir temp_;
  const std::string dir_ = temp_.path();
};

TEST_F(FileExistsTest, AnswersForFilesDirectoriesAndMissingNames) {
  const std::string file = dir_ + "/USERFILE.DAT";
  const int fd = ::open(file.c_str(), O_CREAT | O_WRONLY, 0444);  // read-only file
  ASSERT_GE(fd, 0);
  ::close(fd);
  EXPECT_TRUE(os::FileExists(file));
  EXPECT_FALSE(os::FileExists(dir_));
  EXPECT_FALSE(os::FileExists(dir_ + "/missing"));
  EXPECT_FALSE(os::FileExists(file + "/below-a-file"));
  EXPECT_FALSE(os::FileExists(""));
}

TEST(FileExists, AnEmptyNameIsNotAskedAndALongNameIsPassedWhole) {
  static std::string asked;
  os::Calls& calls = os::Os();
  calls.path_kind = [](const char* name) {
    asked = name;
    return os::PathKind::kFile;
  };
  // A marker no call would leave in place: path_kind overwrites it with the name it is given, so
  // finding it unchanged proves that the empty name was answered without a call.
  asked = "untouched";
  EXPECT_FALSE(os::FileExists(""));
  EXPECT_EQ(asked, "untouched");
  const std::string long_name(255, 'n');
  EXPECT_TRUE(os::FileExists(long_name));
  EXPECT_EQ(asked, long_name);
  // Puts the real calls back for the tests that follow in this process.
  calls = os::SystemCalls();
}

}  // namespace
}  // namespace twinsift
