#include "userfile/user_file.h"

#include <gtest/gtest.h>

namespace twinsift {
namespace {

TEST(UserFileOpenMode, DenyNoneFromDos3On) {
  EXPECT_EQ(UserFileOpenMode(523), 0x00);  // DOS 2.11
  EXPECT_EQ(UserFileOpenMode(767), 0x00);
  EXPECT_EQ(UserFileOpenMode(768), 0x40);   // DOS 3.0 itself
  EXPECT_EQ(UserFileOpenMode(1558), 0x40);  // DOS 6.22
}

}  // namespace
}  // namespace twinsift
