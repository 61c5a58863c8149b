/*
 * Checks how RecordFile turns calls for fixed-size records into reads of the file, using FakeOs
 * both as the file's contents and as the log of reads and skips. A file is opened with its record
 * size and then read in sequence, by AtEnd and ReadOn, or at random, by Seek followed by
 * ReadAfterSeek. ReadAheadFrom fills the buffer that later seeks can draw on. Numbered records
 * show whether the right bytes came back, and the logged sizes show what they cost. The death
 * tests tell the two ways of reading apart by the place in the message: 0003:0003 in sequence,
 * 0003:0004 after a seek.
 */
#include "userfile/record_file.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cerrno>
#include <string>
#include <vector>

#include "runtime/fake_os.h"

namespace twinsift {
namespace {

using testing::FakeOs;

constexpr std::size_t kSize = 258;

// Record n is filled with the byte n % 251, so every record tells its number.
std::string NumberedRecords(std::size_t count) {
  std::string file;
  for (std::size_t n = 0; n < count; ++n)
    file.append(kSize, static_cast<char>(n % 251));
  return file;
}

// Compares contents only; the length of the span is not checked, so tests that depend on it
// compare the size separately. Record 300, for example, must consist of bytes of value 49.
bool Holds(std::span<const unsigned char> record, std::size_t n) {
  for (unsigned char c : record) {
    if (c != n % 251) return false;
  }
  return true;
}

// Whole records that fit in the buffer; the expected read sizes are multiples of this, so no fill
// asks for part of a record.
constexpr std::size_t kPerBuffer = kRecordBufferSize / kSize;

TEST(RecordFile, ReadsInSequenceOneBufferAtATime) {
  FakeOs fake;
  // Three full buffers and five records over, so that the last fill comes back short.
  const std::size_t total = 3 * kPerBuffer + 5;
  fake.file = NumberedRecords(total);
  RecordFile file;
  std::span<const unsigned char> record;
  std::size_t count = 0;
  file.Open("f", kSize);
  while (!file.AtEnd()) {
    record = file.ReadOn(1);
    EXPECT_TRUE(Holds(record, count)) << count;
    ++count;
  }
  file.Close();
  EXPECT_EQ(count, total);
  // Four fills, the last one short, and the read that finds the end.
  EXPECT_EQ(fake.read_sizes, std::vector<std::size_t>(5, kPerBuffer * kSize));
}

TEST(RecordFile, SkippingToTheEndPassesTheRestUnreadAndFindsAPartialRecord) {
  FakeOs fake;
  fake.file = NumberedRecords(2 * kPerBuffer + 7);
  RecordFile file;
  std::span<const unsigned char> record;
  file.Open("f", kSize);
  record = file.ReadOn(1);
  file.SkipToEnd();
  // One fill for the first record; the rest after that buffer is skipped
  // without being read into the program.
  EXPECT_EQ(fake.read_sizes.size(), 1u);
  // The skip starts where the buffered bytes end, not after the one record that was handed out.
  EXPECT_EQ(fake.discard_offsets, std::vector<std::uint64_t>{kPerBuffer * kSize});
  EXPECT_TRUE(file.AtEnd());
  file.Close();
  // The statement runs in a child process, so the seven bytes added to the file there do not
  // change this test's own fake. Skipping has to notice them although it does not hand out any
  // record.
  EXPECT_EXIT(
      {
        fake.file += "partial";
        file.Open("f", kSize);
        file.SkipToEnd();
      },
      ::testing::ExitedWithCode(100), "^Runtime error 100 at 0003:0003\\.\n$");
}

TEST(RecordFile, AnEmptyFileIsAtItsEndAtOnce) {
  FakeOs fake;
  RecordFile file;
  file.Open("f", kSize);
  EXPECT_TRUE(file.AtEnd());
  file.Close();
}

// Record 302 lies close to 300, yet each of the three seeks costs exactly one read of a single
// record; a seek does not fill the buffer.
TEST(RecordFile, ASeekElsewhereReadsJustThatRecord) {
  FakeOs fake;
  fake.file = NumberedRecords(600);
  RecordFile file;
  std::span<const unsigned char> record;
  file.Open("f", kSize);
  for (std::uint32_t n : {300u, 5u, 302u}) {
    file.Seek(n);
    record = file.ReadAfterSeek();
    EXPECT_TRUE(Holds(record, n)) << n;
  }
  EXPECT_EQ(fake.read_sizes, std::vector<std::size_t>(3, kSize));
  file.Close();
}

TEST(RecordFile, ReadingAheadFillsTheBufferFromARecordOn) {
  FakeOs fake;
  fake.file = NumberedRecords(600);
  RecordFile file;
  std::span<const unsigned char> record;
  file.Open("f", kSize);
  const std::span<const unsigned char> ahead = file.ReadAheadFrom(300);
  // Records 300 to 599 are left in the file, 300 in all. This has to be an ASSERT, because first
  // and last below need a span of at least one record.
  ASSERT_EQ(ahead.size(), 300 * kSize);
  EXPECT_TRUE(Holds(ahead.first(kSize), 300));
  EXPECT_TRUE(Holds(ahead.last(kSize), 599));
  // Records in the buffer cost no further read; one elsewhere is read by itself.
  for (std::uint32_t n : {340u, 599u, 300u}) {
    file.Seek(n);
    record = file.ReadAfterSeek();
    EXPECT_TRUE(Holds(record, n)) << n;
  }
  EXPECT_EQ(fake.read_sizes.size(), 1u);
  file.Seek(100);
  record = file.ReadAfterSeek();
  EXPECT_TRUE(Holds(record, 100));
  EXPECT_EQ(fake.read_sizes.back(), kSize);
  file.Close();
}

// Reading ahead is only an attempt: a partial record, the end of the file or a platform error
// shortens or empties the result without stopping the program. The error is reported when the
// record itself is asked for. Of the five whole records, reading ahead from 1 gives records 1 to 4
// and leaves out the seven bytes after them.
TEST(RecordFileDeathTest, ARecordThatCouldNotBeReadAheadFailsWhenItIsRead) {
  FakeOs fake;
  fake.file = NumberedRecords(5) + "partial";
  RecordFile file;
  std::span<const unsigned char> record;
  file.Open("f", kSize);
  // Whole records only, and nothing past the end; no stop either way.
  EXPECT_EQ(file.ReadAheadFrom(1).size(), 4 * kSize);
  EXPECT_TRUE(file.ReadAheadFrom(5).empty());
  fake.read_error = EIO;
  EXPECT_TRUE(file.ReadAheadFrom(2).empty());
  fake.read_error = 0;
  // The failed attempt just before must not spoil later reads: record 4 still comes back whole.
  file.Seek(4);
  record = file.ReadAfterSeek();
  EXPECT_TRUE(Holds(record, 4));
  EXPECT_EXIT(
      {
        file.Seek(5);
        record = file.ReadAfterSeek();
      },
      ::testing::ExitedWithCode(100), "^Runtime error 100 at 0003:0004\\.\n$");
  fake.read_error = EIO;
  EXPECT_EXIT(
      {
        file.Seek(1);
        record = file.ReadAfterSeek();
      },
      ::testing::ExitedWithCode(161), "^Runtime error 161 at 0003:0004\\.\n$");
}

TEST(RecordFile, ReopeningNeverServesBytesOfTheEarlierOpen) {
  FakeOs fake;
  fake.file = NumberedRecords(3);
  RecordFile file;
  std::span<const unsigned char> record;
  file.Open("f", kSize);
  record = file.ReadOn(1);
  file.Close();
  // Record 0 was filled with zero bytes at the first open, so a buffer kept across Close would
  // give 0 here instead of 0x7F.
  fake.file = NumberedRecords(3).replace(0, kSize, kSize, '\x7F');
  file.Open("f", kSize);
  record = file.ReadOn(1);
  EXPECT_EQ(record[0], 0x7F);
  file.Close();
}

// Reads the whole file; exits 77 if a whole record came back wrong.
void ReadAll(RecordFile& file) {
  std::span<const unsigned char> record;
  std::size_t n = 0;
  file.Open("f", kSize);
  while (!file.AtEnd()) {
    record = file.ReadOn(1);
    if (!Holds(record, n++)) _exit(77);
  }
  file.Close();
}

// A read that stops inside a record where the file goes on is made again,
// in sequence and after a seek alike.
TEST(RecordFile, AReadCutShortInsideARecordIsMadeAgain) {
  FakeOs fake;
  fake.file = NumberedRecords(5);
  // Each read gives at most one record and 100 bytes of the next, so the reader meets a cut inside
  // a record while the file still goes on.
  fake.most_per_read = kSize + 100;
  RecordFile file;
  file.Open("f", kSize);
  std::size_t count = 0;
  while (!file.AtEnd()) {
    EXPECT_TRUE(Holds(file.ReadOn(1), count)) << count;
    ++count;
  }
  EXPECT_EQ(count, 5u);
  // A record of 258 bytes now needs at least three reads, for instance 100, 100 and 58 bytes.
  fake.most_per_read = 100;
  file.Seek(2);
  EXPECT_TRUE(Holds(file.ReadAfterSeek(), 2));
  file.Close();
}

// The ten stray bytes have the value that record 3 would hold, so it is their number and not their
// contents that makes the read fail.
TEST(RecordFileDeathTest, APartialLastRecordIsAShortReadAfterTheWholeOnes) {
  EXPECT_EXIT(
      {
        FakeOs fake;
        fake.file = NumberedRecords(3) + std::string(10, '\x03');
        RecordFile file;
        ReadAll(file);
      },
      ::testing::ExitedWithCode(100), "^Runtime error 100 at 0003:0003\\.\n$");
}

// Records count from 0, so in a file of three, record 3 is the first one beyond the end.
TEST(RecordFileDeathTest, AMemberBeyondTheEndIsAShortRead) {
  EXPECT_EXIT(
      {
        FakeOs fake;
        fake.file = NumberedRecords(3);
        RecordFile file;
        std::span<const unsigned char> record;
        file.Open("f", kSize);
        file.Seek(3);
        record = file.ReadAfterSeek();
      },
      ::testing::ExitedWithCode(100), "^Runtime error 100 at 0003:0004\\.\n$");
}

TEST(RecordFileDeathTest, PlatformErrorsStopWithTheirNumberAndPlace) {
  struct Case {
    // A pointer to member lets each row choose which of the fake's error fields to set. The fake
    // file is empty, so in the close row ReadAll goes straight from the end test to Close.
    int FakeOs::*fault;
    int platform_error;
    int exit_code;
    const char* message;
  };
  const Case cases[] = {
      {&FakeOs::open_error, ENOENT, 2, "^Runtime error 002 at 0003:0001\\.\n$"},
      // The end test's fill fails; the read that needed the bytes reports it.
      {&FakeOs::read_error, EIO, 161, "^Runtime error 161 at 0003:0003\\.\n$"},
      {&FakeOs::close_error, EIO, 161, "^Runtime error 161 at 0003:0005\\.\n$"},
  };
  for (const Case& c : cases) {
    EXPECT_EXIT(
        {
          FakeOs fake;
          fake.*c.fault = c.platform_error;
          RecordFile file;
          ReadAll(file);
        },
        ::testing::ExitedWithCode(c.exit_code), c.message);
  }
}

}  // namespace
}  // namespace twinsift
