/*
 * Tests the DOS-style queries: the version number, the rule for what counts as a file, and
 * FileExists. FileExists is tried on real names in a temporary directory, then with a replaced
 * path_kind call that shows what it passes on.
 */
#include "runtime/dos_queries.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "runtime/os.h"
#include "temp_dir.h"

namespace twinsift {
namespace {

TEST(DosVersionNumber, IsThreeOrLater) {
  EXPECT_GE(DosVersionNumber(), 0x0300);
}

TEST(IsPlainFile, DirectoriesVolumeLabelsAndFailedQueriesAreNotFiles) {
  EXPECT_FALSE(IsPlainFile(os::PathKind::kNone));
  EXPECT_FALSE(IsPlainFile(os::PathKind::kDirectory));  // also a volume label
  EXPECT_TRUE(IsPlainFile(os::PathKind::kFile));
}

class FileExistsTest : public ::testing::Test {
 protected:
  // Must stay before dir_, whose initializer reads its path: members are initialized in the order
  // of their declaration.
  testing::TempDir temp_;
  const std::string dir_ = temp_.path();
};

TEST_F(FileExistsTest, AnswersForFilesDirectoriesAndMissingNames) {
  const std::string file = dir_ + "/USERFILE.DAT";
  // The mode applies to later opens, so creating the file for writing still works.
  const int fd = ::open(file.c_str(), O_CREAT | O_WRONLY, 0444);  // read-only file
  ASSERT_GE(fd, 0);
  ::close(fd);
  EXPECT_TRUE(FileExists(file));
  EXPECT_FALSE(FileExists(dir_));
  EXPECT_FALSE(FileExists(dir_ + "/missing"));
  EXPECT_FALSE(FileExists(file + "/below-a-file"));
  EXPECT_FALSE(FileExists(""));
}

TEST(FileExists, AnEmptyNameIsNotAskedAndALongNameIsPassedWhole) {
  // Static because a lambda without captures, as the call table takes here, cannot reach a local
  // variable.
  static std::string asked;
  os::Calls& calls = os::Os();
  calls.path_kind = [](const char* name) {
    asked = name;
    return os::PathKind::kFile;
  };
  asked = "untouched";
  EXPECT_FALSE(FileExists(""));
  EXPECT_EQ(asked, "untouched");
  const std::string long_name(255, 'n');
  EXPECT_TRUE(FileExists(long_name));
  EXPECT_EQ(asked, long_name);
  // The table is shared by the whole process, so a later test would otherwise still get the fake
  // answer.
  calls = os::SystemCalls();
}

}  // namespace
}  // namespace twinsift
