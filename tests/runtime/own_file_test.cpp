#include "runtime/own_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "runtime/os.h"

namespace twinsift {
namespace {

// A journal in memory: appends store up to `room` bytes in all, as a full
// disk would, and every cut and sync is noted.
struct FakeJournal {
  static FakeJournal*& Current() {
    static FakeJournal* current = nullptr;
    return current;
  }
  std::string bytes;
  std::size_t room = static_cast<std::size_t>(-1);
  int open_error = 0;
  int read_error = 0;
  int sync_error = 0;
  std::vector<std::uint64_t> cuts;
  int syncs = 0;

  FakeJournal() {
    Current() = this;
    os::Calls& calls = os::Os();
    calls.open_journal = [](const char*, os::Handle* handle) {
      *handle = 5;
      return Current()->open_error;
    };
    calls.read_at = [](os::Handle, std::uint64_t offset, unsigned char* into, std::size_t size) {
      if (Current()->read_error != 0) return os::IoResult{0, Current()->read_error};
      const std::string& bytes = Current()->bytes;
      const std::size_t count = offset < bytes.size() ? std::min(size, bytes.size() - offset) : 0;
      bytes.copy(reinterpret_cast<char*>(into), count, offset);
      return os::IoResult{count, 0};
    };
    calls.append = [](os::Handle, const unsigned char* data, std::size_t size) {
      FakeJournal& fake = *Current();
      const std::size_t stored = std::min(size, fake.room - std::min(fake.room, fake.bytes.size()));
      fake.bytes.append(reinterpret_cast<const char*>(data), stored);
      return os::IoResult{stored, stored < size ? ENOSPC : 0};
    };
    calls.cut = [](os::Handle, std::uint64_t size) {
      Current()->cuts.push_back(size);
      Current()->bytes.resize(size);
      return 0;
    };
    calls.sync = [](os::Handle) {
      ++Current()->syncs;
      return Current()->sync_error;
    };
    calls.close = [](os::Handle) { return 0; };
  }
  ~FakeJournal() {
    os::Os() = os::SystemCalls();
    Current() = nullptr;
  }
};

// Each line is synced once written; one the disk takes only part of is cut
// off again, so the journal ends in a whole line, as it did.
TEST(AppendDurably, AWholeLineOrNone) {
  FakeJournal fake;
  fake.bytes = "head\n";
  fake.room = 12;
  EXPECT_EQ(AppendDurably(5, 5, "one\n"), 0);
  EXPECT_EQ(fake.syncs, 1);
  EXPECT_EQ(AppendDurably(5, 9, "two two\n"), ENOSPC);
  EXPECT_EQ(fake.bytes, "head\none\n");
  EXPECT_EQ(fake.cuts, std::vector<std::uint64_t>{9});
  EXPECT_EQ(fake.syncs, 1);
}

// A line whose sync fails is cut back too, before the error is said: the
// disk may not hold it, and a later run would follow it.
TEST(AppendDurably, ALineNotSyncedIsCutBack) {
  FakeJournal fake;
  fake.bytes = "head\none\n";
  fake.sync_error = EIO;
  EXPECT_EQ(AppendDurably(5, 9, "two\n"), EIO);
  EXPECT_EQ(fake.bytes, "head\none\n");
  EXPECT_EQ(fake.cuts, std::vector<std::uint64_t>{9});
}

TEST(OpenJournal, ReadsItWholeOrSaysWhyNot) {
  FakeJournal fake;
  fake.bytes = "twinsift verdicts 1\n";
  Journal journal = OpenJournal("TWINSIFT.REV", 100);
  EXPECT_EQ(journal.outcome, Journal::Outcome::kOpen);
  EXPECT_EQ(journal.bytes, fake.bytes);
  EXPECT_EQ(OpenJournal("TWINSIFT.REV", 10).outcome, Journal::Outcome::kTooLarge);
  // As large as the most is read; a byte more is too large.
  EXPECT_EQ(OpenJournal("TWINSIFT.REV", fake.bytes.size()).outcome, Journal::Outcome::kOpen);
  EXPECT_EQ(OpenJournal("TWINSIFT.REV", fake.bytes.size() - 1).outcome,
            Journal::Outcome::kTooLarge);
  const struct {
    int error;
    Journal::Outcome outcome;
  } cases[] = {{os::kInUse, Journal::Outcome::kInUse},
               {EACCES, Journal::Outcome::kRefused},
               {EROFS, Journal::Outcome::kFailed}};
  for (const auto& c : cases) {
    fake.open_error = c.error;
    journal = OpenJournal("TWINSIFT.REV", 100);
    EXPECT_EQ(journal.outcome, c.outcome) << c.error;
    EXPECT_EQ(journal.error, c.error);
  }
  fake.open_error = 0;
  fake.read_error = EIO;
  journal = OpenJournal("TWINSIFT.REV", 100);
  EXPECT_EQ(journal.outcome, Journal::Outcome::kUnread);
  EXPECT_EQ(journal.error, EIO);
}

}  // namespace
}  // namespace twinsift
