// One pass over the users, on a file the host cuts short while it is read.
#include "checks/user_pass.h"

#include <gtest/gtest.h>

#include <memory>

#include "runtime/fake_os.h"

namespace twinsift {
namespace {

struct Pass {
  std::uint64_t users = 0;
  std::size_t taken = 0;
};

Pass PassOver() {
  const auto file = std::make_unique<UserFile>();
  Pass pass;
  pass.users = PassOverUsers(*file, "USERFILE.DAT", kMostCheckedUsers,
                             [&](RecordView, std::uint16_t) { ++pass.taken; });
  return pass;
}

// A read that finds nothing where the file had more: the host truncated it
// and is writing it again. The pass ends there, and the records it never
// saw count neither as its users nor as users past the 10000th.
TEST(PassOverUsers, EndsWhereAReadMeetsTheEnd) {
  testing::FakeOs fake;
  fake.file.assign((10300 + 1) * kUserRecordSize, '\0');
  os::Os().read_at = [](os::Handle, std::uint64_t offset, unsigned char* into, std::size_t size) {
    testing::FakeOs& current = *testing::FakeOs::Current();
    current.read_sizes.push_back(size);
    if (current.read_sizes.size() >= 2) return os::IoResult{};
    std::memcpy(into, current.file.data() + offset, size);
    return os::IoResult{size, 0};
  };
  const Pass pass = PassOver();
  const std::size_t first_fill = kRecordBufferSize / kUserRecordSize;
  EXPECT_EQ(pass.taken, first_fill - 1);
  EXPECT_EQ(pass.users, first_fill - 1);
  EXPECT_TRUE(fake.discard_offsets.empty());
}

// Only a pass that stops at the 10000th user reads on to the end.
TEST(PassOverUsers, ReadsPastTheLastTakenUserOnlyWhenThereIsMore) {
  for (const std::size_t users : {std::size_t{10000}, std::size_t{10001}}) {
    SCOPED_TRACE(users);
    testing::FakeOs fake;
    fake.file.assign((users + 1) * kUserRecordSize, '\0');
    const Pass pass = PassOver();
    EXPECT_EQ(pass.taken, kMostCheckedUsers);
    EXPECT_EQ(pass.users, users);
    EXPECT_EQ(fake.discard_offsets.size(), users > kMostCheckedUsers ? 1u : 0u);
  }
}

}  // namespace
}  // namespace twinsift
