/*
 * Checks a table of platform error numbers against the DOS numbers that DosErrorNumber returns for
 * them, given whether the failed call was reading or writing.
 */
#include "runtime/error_numbers.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <vector>

namespace twinsift {
namespace {

struct Case {
  int platform_error;
  IoDirection direction;
  int number;
};

TEST(DosErrorNumber, MapsPlatformErrorsToTheDosNumbering) {
  constexpr auto R = IoDirection::kRead;
  constexpr auto W = IoDirection::kWrite;
  // The direction decides for EIO, which is 160 when writing and 161 when reading. A full disk and
  // an exhausted quota share 101.
  const std::vector<Case> cases = {
      {ENOENT, R, 2},   {ENOTDIR, R, 3},     {ENAMETOOLONG, R, 3}, {ELOOP, R, 3},   {EMFILE, R, 4},
      {ENFILE, R, 4},   {EACCES, R, 5},      {EPERM, W, 5},        {EISDIR, W, 5},  {ETXTBSY, W, 5},
      {EBADF, W, 6},    {ENOSPC, W, 101},    {EDQUOT, W, 101},     {EROFS, W, 150}, {ENXIO, R, 152},
      {ENODEV, R, 152}, {ENOMEDIUM, R, 152}, {EIO, W, 160},        {EIO, R, 161},   {EPIPE, W, 160},
      {EINVAL, R, 162}, {ESPIPE, W, 162},
  };
  for (const Case& c : cases) {
    // A failed row does not end the loop, so the errno in the message tells which one it was.
    EXPECT_EQ(DosErrorNumber(c.platform_error, c.direction), c.number)
        << "errno " << c.platform_error;
  }
}

}  // namespace
}  // namespace twinsift
