/*
 * Checks the questions the program asks of its host: the system version, whether file attributes
 * belong to a plain file, and whether a name exists as one. The fixture's test uses real files in
 * a scratch directory, and the last test replaces the attribute call in the shared call table to
 * see which name is passed on.
 */
#include "util/dos_queries.h"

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
  EXPECT_FALSE(IsPlainFile(std::nullopt));
  EXPECT_FALSE(IsPlainFile(os::kAttrDirectory));
  EXPECT_FALSE(IsPlainFile(os::kAttrVolumeLabel));
  EXPECT_FALSE(IsPlainFile(os::kAttrDirectory | os::kAttrReadOnly));
  EXPECT_TRUE(IsPlainFile(0x00));
  EXPECT_TRUE(IsPlainFile(0x01 | 0x02 | 0x04 | 0x20));  // read-only, hidden, system, archive
}

class FileExistsTest : public ::testing::Test {
 protected:
  testing::TempDir temp_;
  // Members are initialized in the order of their declaration, so temp_ has to stay above this
  // one.
  const std::string dir_ = temp_.path();
};

TEST_F(FileExistsTest, AnswersForFilesDirectoriesAndMissingNames) {
  const std::string file = dir_ + "/USERFILE.DAT";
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
  // The lambda below captures nothing, so it can only reach a variable with static storage.
  static std::string asked;
  os::Calls& calls = os::Os();
  calls.file_attributes = [](const char* name) -> std::optional<std::uint8_t> {
    asked = name;
    return os::kAttrArchive;
  };
  asked = "untouched";
  EXPECT_FALSE(FileExists(""));
  EXPECT_EQ(asked, "untouched");
  const std::string long_name(255, 'n');
  EXPECT_TRUE(FileExists(long_name));
  EXPECT_EQ(asked, long_name);
  // The table is shared by the whole program, so the real calls must be put back for the tests
  // that run later.
  calls = os::SystemCalls();
}

}  // namespace
}  // namespace twinsift
