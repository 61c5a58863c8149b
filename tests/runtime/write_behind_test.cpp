/*
 * Checks that WriteBehind keeps report pieces and screen lines in one common order, whether a
 * helper thread makes the writes or, when no thread can be started, the caller does. GiveMany
 * feeds the same mixed sequence in each test and returns the text that should result. Settle has
 * to come before the output is compared when a helper may still be writing. The death tests count
 * the writes made up to the end of the program, after a failed write and after a stop of the
 * giving thread.
 */
#include "runtime/write_behind.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "runtime/fake_os.h"

namespace twinsift {
namespace {

using testing::FakeOs;

constexpr os::Handle kReport = 4;
constexpr int kPieces = 1000;  // many more than the ring holds

// The number makes a lost or swapped piece show in the comparison, and the tail of 0 to 299 dots
// varies the sizes.
std::string Piece(int n) {
  return "piece " + std::to_string(n) + std::string(static_cast<std::size_t>(n % 300), '.');
}

// The pieces, with screen lines among them; what the writes should store.
std::string GiveMany(WriteBehind& writes) {
  std::string expected;
  for (int n = 0; n < kPieces; ++n) {
    // This string is gone after each pass, while a helper may write later, so the bytes must not
    // be needed once Write has returned.
    const std::string piece = Piece(n);
    writes.Write(&kReport, reinterpret_cast<const unsigned char*>(piece.data()), piece.size(),
                 IoSite::kReportWrite);
    expected += piece;
    if (n % 97 == 0) {
      const std::string line = "line " + std::to_string(n);
      writes.ScreenLine(line);
      expected += line + std::string(os::kScreenLineEnd);
    }
  }
  return expected;
}

void RefuseThreads() {
  os::Os().start_thread = testing::NoHelperThread;
}

TEST(WriteBehind, WritesComeOutInTheOrderGiven) {
  FakeOs fake;
  WriteBehind writes;
  writes.Start();
  const std::string expected = GiveMany(writes);
  writes.Settle();
  EXPECT_EQ(fake.written, expected);
  writes.Finish();
}

TEST(WriteBehind, WithoutAHelperEachWriteIsMadeWhenGiven) {
  FakeOs fake;
  RefuseThreads();
  WriteBehind writes;
  writes.Start();
  const std::string expected = GiveMany(writes);
  // Compared without Settle: with no helper, nothing may still be waiting here.
  EXPECT_EQ(fake.written, expected);
  writes.Finish();
}

// Writes made so far, shown when the program ends.
std::atomic<int> made = 0;

void CountingWrites(int fail_at) {
  // Static because the lambda below captures nothing and could not reach fail_at. The count is at
  // least 1 when compared, so a fail_at of 0 lets every write succeed.
  static int failing = 0;
  failing = fail_at;
  os::Os().write = [](os::Handle handle, const unsigned char* bytes, std::size_t size) {
    // Writes to stderr go to the real call and are not counted, so they reach the death test's
    // pattern.
    if (handle == os::kStdErr) return os::SystemCalls().write(handle, bytes, size);
    if (++made == failing) return os::IoResult{0, EIO};
    return os::IoResult{size, 0};
  };
  os::Os().terminate = [](int exit_code) {
    std::fprintf(stderr, "made %d\n", made.load());
    std::_Exit(exit_code);
  };
}

// Write 500 is piece 493: pieces 0 to 493 make 494 writes, and the screen lines after pieces 0,
// 97, 194, 291, 388 and 485 make six more. That is a report write, hence place 0002:0002, and the
// count of 500 shows that none followed it.
TEST(WriteBehindDeathTest, AFailedWriteStopsAtItsPlaceAfterEveryEarlierWrite) {
  for (const bool helper : {true, false}) {
    EXPECT_EXIT(
        {
          FakeOs fake;
          if (!helper) RefuseThreads();
          CountingWrites(500);
          WriteBehind writes;
          writes.Start();
          GiveMany(writes);
          writes.Settle();
          std::_Exit(0);
        },
        ::testing::ExitedWithCode(160), "^Runtime error 160 at 0002:0002\\.\nmade 500\n$")
        << helper;
  }
}

// The stop of the thread that gives the writes settles them first.
void SettleFirst(void* writes) {
  static_cast<WriteBehind*>(writes)->Settle();
}

// The 11 extra writes are the screen lines after pieces 0, 97 and so on up to 970. The test body
// never calls Settle itself; the stop gate does.
TEST(WriteBehindDeathTest, AStopOfTheGivingThreadLetsOutEveryWriteGivenBefore) {
  EXPECT_EXIT(
      {
        FakeOs fake;
        CountingWrites(0);
        WriteBehind writes;
        writes.Start();
        SetStopGate(SettleFirst, &writes);
        GiveMany(writes);
        RunError(100, IoSite::kUserFileReadMember);
      },
      ::testing::ExitedWithCode(100),
      "^Runtime error 100 at 0003:0004\\.\nmade " + std::to_string(kPieces + 11) + "\n$");
}

}  // namespace
}  // namespace twinsift
