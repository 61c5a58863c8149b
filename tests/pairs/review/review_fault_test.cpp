// Every call a review makes through the operating-system seam is made to
// fail, one after another, and the review is checked: it stops with an
// error said on standard error, never crashes, leaves the user file as it
// was, and TWINSIFT.REV holds whole lines only, the verdicts of a review
// that did not fail up to some point: no verdict written before the fault
// is lost.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "forked_run.h"
#include "pairs/review/review_mode.h"
#include "runtime/os.h"
#include "temp_dir.h"
#include "user_record_writer.h"

namespace twinsift {
namespace {

// An error at the n-th call, an append that stores half its line there,
// or every sync failing once the first answer is read.
enum class Fault { kNone, kError, kShortAppend, kSyncsOnceAsked };

// The injection, set in the child before the review.
Fault fault = Fault::kNone;
int fail_at = 0;
int calls = 0;
bool asked = false;
std::string answers;  // what standard input holds
std::string events;   // the syncs and the reads of answers, in order: s, d, a

bool Inject() {
  return ++calls == fail_at;
}

// 2026-12-31 23:59:59 UTC, so that the verdicts' dates are known.
constexpr std::int64_t kNow = 1798761599;

os::Calls Faulty() {
  os::Calls seam = os::SystemCalls();
  seam.path_kind = [](const char* name) {
    if (Inject()) return os::PathKind::kNone;
    return os::SystemCalls().path_kind(name);
  };
  seam.open_read = [](const char* name, os::Handle* handle) {
    if (Inject()) return EIO;
    return os::SystemCalls().open_read(name, handle);
  };
  seam.open_journal = [](const char* name, os::Handle* handle) {
    if (Inject()) return EIO;
    return os::SystemCalls().open_journal(name, handle);
  };
  seam.read_at = [](os::Handle handle, std::uint64_t offset, unsigned char* into,
                    std::size_t size) {
    if (Inject()) return os::IoResult{0, EIO};
    return os::SystemCalls().read_at(handle, offset, into, size);
  };
  seam.discard_from = [](os::Handle handle, std::uint64_t offset) {
    if (Inject()) return os::IoResult{0, EIO};
    return os::SystemCalls().discard_from(handle, offset);
  };
  seam.append = [](os::Handle handle, const unsigned char* bytes, std::size_t size) {
    if (!Inject()) return os::SystemCalls().append(handle, bytes, size);
    if (fault == Fault::kError) return os::IoResult{0, EIO};
    const os::IoResult half = os::SystemCalls().append(handle, bytes, size / 2);
    return os::IoResult{half.bytes, ENOSPC};
  };
  seam.cut = [](os::Handle handle, std::uint64_t size) {
    if (Inject()) return EIO;
    return os::SystemCalls().cut(handle, size);
  };
  seam.sync = [](os::Handle handle) {
    events += 's';
    if (fault == Fault::kSyncsOnceAsked && asked) return EIO;
    if (Inject()) return EIO;
    return os::SystemCalls().sync(handle);
  };
  seam.sync_directory = [] {
    events += 'd';
    if (Inject()) return EIO;
    return os::SystemCalls().sync_directory();
  };
  seam.write = [](os::Handle handle, const unsigned char* bytes, std::size_t size) {
    // The error stop's own message is not a call of the review.
    if (handle == os::kStdErr) return os::SystemCalls().write(handle, bytes, size);
    if (Inject()) return os::IoResult{0, EIO};
    return os::SystemCalls().write(handle, bytes, size);
  };
  seam.close = [](os::Handle handle) {
    const int closed = os::SystemCalls().close(handle);
    return Inject() ? EIO : closed;
  };
  seam.read_input = [](unsigned char* into, std::size_t size) {
    asked = true;
    events += 'a';
    if (Inject()) return os::IoResult{0, EIO};
    const std::size_t count = answers.copy(reinterpret_cast<char*>(into), size);
    answers.erase(0, count);
    return os::IoResult{count, 0};
  };
  seam.is_terminal = [](os::Handle) { return false; };
  seam.now = [] { return kNow; };
  return seam;
}

struct Outcome {
  int exit_code = -1;
  bool crashed = false;
  std::string errors;
  std::string journal;
  int calls = 0;       // made by a review without a fault
  std::string events;  // of a review that ended well
};

Outcome Review(const testing::TempDir& dir, Fault how, int at) {
  const std::string calls_path = dir / "calls";
  Outcome outcome;
  outcome.exit_code = testing::RunForked(dir, [&] {
    fault = how;
    fail_at = at;
    answers = "y\nn\ny\nq\n";
    os::Os() = Faulty();
    const auto user_file = std::make_unique<UserFile>();
    std::FILE* seen = std::fopen((dir / "events").c_str(), "w");
    ReviewPairs("USERFILE.DAT", *user_file);
    std::fprintf(seen, "%s", events.c_str());
    std::fclose(seen);
    std::FILE* count = std::fopen(calls_path.c_str(), "w");
    std::fprintf(count, "%d\n", calls);
    std::fclose(count);
  });
  outcome.crashed = outcome.exit_code < 0;
  outcome.errors = dir.Read("errors");
  outcome.journal = dir.Exists("TWINSIFT.REV") ? dir.Read("TWINSIFT.REV") : "";
  if (dir.Exists("calls")) outcome.calls = std::atoi(dir.Read("calls").c_str());
  if (dir.Exists("events")) outcome.events = dir.Read("events");
  return outcome;
}

// Three people registered twice among 40 strangers.
std::string UserFileOfTwins() {
  std::string file(kUserRecordSize, '\x5A');
  for (int n = 0; n < 40; ++n) {
    const std::string tag(1, static_cast<char>('A' + n % 26));
    const std::string name = "Xen" + tag + std::to_string(n) + " Ull" + tag + tag;
    tools::AppendRecord(
        file, tools::EncodeUser({name, "qz" + std::to_string(n * 7919),
                                 "606-555-" + std::to_string(1000 + n), 120000 + 37 * n}));
  }
  for (const std::string name : {"Anna Berg", "Carl Dunn", "Eva Fisk"}) {
    const tools::UserFields user{name, "pw" + name.substr(0, 3), "212-555-01" + name.substr(1, 2),
                                 140000 + static_cast<int>(name[0])};
    tools::AppendRecord(file, tools::EncodeUser(user));
    tools::AppendRecord(file, tools::EncodeUser(user));
  }
  return file;
}

void CheckEveryFault(Fault how) {
  testing::TempDir dir;
  const std::string user_bytes = UserFileOfTwins();
  // One verdict kept, and a torn line the review cuts off first.
  const std::string kept = "twinsift verdicts 1\n1\t2\tdifferent\t2026-12-30\t00000000\n";
  dir.Write("USERFILE.DAT", user_bytes);
  dir.Write("TWINSIFT.REV", kept + "3\t4\tsa");
  const Outcome clean = Review(dir, Fault::kNone, 0);
  ASSERT_EQ(clean.exit_code, 0) << clean.errors;
  const std::string complete = clean.journal;
  ASSERT_EQ(complete.compare(0, kept.size(), kept), 0);
  // The y, n and y of three questions, on the day of the clock.
  ASSERT_EQ(std::count(complete.begin(), complete.end(), '\n'), 5) << complete;
  EXPECT_NE(complete.find("\tsame\t2026-12-31\t"), std::string::npos);
  for (int at = 1; at <= clean.calls; ++at) {
    dir.Write("TWINSIFT.REV", kept + "3\t4\tsa");
    const Outcome run = Review(dir, how, at);
    SCOPED_TRACE("call " + std::to_string(at));
    ASSERT_FALSE(run.crashed);
    EXPECT_EQ(dir.Read("USERFILE.DAT"), user_bytes);
    if (run.exit_code == 0) continue;  // a fault of no consequence (a call it makes again)
    EXPECT_NE(run.errors, "");
    EXPECT_NE(run.exit_code, 255);
    if (run.journal == kept + "3\t4\tsa") continue;  // stopped before the cut
    // Whole lines, the clean review's up to some point, and never fewer
    // than those kept before it began.
    ASSERT_FALSE(run.journal.empty());
    EXPECT_EQ(run.journal.back(), '\n') << run.journal;
    EXPECT_EQ(complete.compare(0, run.journal.size(), run.journal), 0) << run.journal;
    EXPECT_GE(run.journal.size(), kept.size());
  }
}

TEST(ReviewFaultAtN, EveryCallFailingWithAnError) {
  CheckEveryFault(Fault::kError);
}

TEST(ReviewFaultAtN, EveryAppendStoringPartOfItsLine) {
  CheckEveryFault(Fault::kShortAppend);
}

// A new journal: its header is synced, then its directory, before the
// first answer is read; a directory that cannot be synced stops the review
// before it asks, with the journal holding its header alone.
TEST(ReviewFaultAtN, ANewJournalAndItsDirectoryAreSyncedBeforeTheFirstQuestion) {
  testing::TempDir dir;
  dir.Write("USERFILE.DAT", UserFileOfTwins());
  const Outcome clean = Review(dir, Fault::kNone, 0);
  ASSERT_EQ(clean.exit_code, 0) << clean.errors;
  EXPECT_EQ(clean.events.substr(0, 3), "sda") << clean.events;
  EXPECT_EQ(std::count(clean.events.begin(), clean.events.end(), 'd'), 1);
  for (int at = 1; at <= clean.calls; ++at) {
    ::unlink((dir / "TWINSIFT.REV").c_str());
    const Outcome run = Review(dir, Fault::kError, at);
    if (run.errors.find("its directory cannot be synced") == std::string::npos) continue;
    EXPECT_NE(run.exit_code, 0);
    EXPECT_EQ(run.journal, "twinsift verdicts 1\n");
    return;
  }
  ADD_FAILURE() << "no call of the review was the directory's sync";
}

// The twins' user file, and a journal of one whole verdict and a torn
// line after it; returns the whole lines.
std::string WithTornLine(testing::TempDir& dir) {
  const std::string kept = "twinsift verdicts 1\n1\t2\tdifferent\t2026-12-30\t00000000\n";
  dir.Write("USERFILE.DAT", UserFileOfTwins());
  dir.Write("TWINSIFT.REV", kept + "3\t4\tsa");
  return kept;
}

// A torn last line is cut off, and the cut synced, before the first
// answer is read: a verdict appended after it must not follow a torn line
// a power cut brings back.
TEST(ReviewFaultAtN, ATornLineIsCutAndSyncedBeforeTheFirstQuestion) {
  testing::TempDir dir;
  const std::string kept = WithTornLine(dir);
  const Outcome run = Review(dir, Fault::kNone, 0);
  ASSERT_EQ(run.exit_code, 0) << run.errors;
  EXPECT_EQ(run.events.substr(0, 2), "sa") << run.events;
  EXPECT_EQ(run.journal.substr(0, kept.size()), kept);
  for (std::size_t at = run.journal.find("\tsa"); at != std::string::npos;
       at = run.journal.find("\tsa", at + 1))
    EXPECT_EQ(run.journal.substr(at, 6), "\tsame\t") << run.journal;
}

// The disk takes no sync from the first question on: the first verdict is
// appended, its sync fails, and it is cut back before the review stops with
// the disk's error, so the journal holds no verdict the disk may not hold.
TEST(ReviewFaultAtN, AVerdictNotSyncedIsCutBack) {
  testing::TempDir dir;
  const std::string kept = WithTornLine(dir);
  const Outcome run = Review(dir, Fault::kSyncsOnceAsked, 0);
  ASSERT_FALSE(run.crashed);
  EXPECT_NE(run.exit_code, 0);
  EXPECT_NE(run.errors.find("cannot be written"), std::string::npos) << run.errors;
  EXPECT_EQ(run.journal, kept);
}

}  // namespace
}  // namespace twinsift
