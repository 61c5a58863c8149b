/*
 * Tests RecordFile's reading in sequence and by record number over the in-memory FakeOs. The sizes
 * FakeOs notes for each read show when a buffer of 254 records is filled and when a single record
 * is fetched. Records are filled with a byte taken from their number, so a wrong one is noticed.
 * The death tests check the exit code and the place of the stop for short reads and platform
 * errors.
 */
#include "runtime/record_file.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cerrno>
#include <string>

#include "fake_os.h"

namespace twinsift {
namespace {

using testing::FakeOs;

constexpr std::size_t kSize = 258;
using Record = std::array<unsigned char, kSize>;

// Record n is filled with the byte n % 251, so every record tells its number.
std::string NumberedRecords(std::size_t count) {
  // As 251 is less than the 254 records of a buffer, the same slot holds another byte after a
  // refill: record 0 is all 0, record 254 all 3. A stale buffer therefore cannot pass for the next
  // one.
  std::string file;
  for (std::size_t n = 0; n < count; ++n)
    file.append(kSize, static_cast<char>(n % 251));
  return file;
}

bool Holds(const Record& record, std::size_t n) {
  // Looks at every byte, so that a record put together from two neighbours fails too.
  for (unsigned char c : record) {
    if (c != n % 251) return false;
  }
  return true;
}

TEST(RecordFile, ReadsInSequenceOneBufferAtATime) {
  FakeOs fake;
  fake.file = NumberedRecords(1000);
  RecordFile file(kSize);
  Record record;
  std::size_t count = 0;
  file.Open("f", 0x40);
  while (!file.AtEnd()) {
    file.ReadNext(record);
    EXPECT_TRUE(Holds(record, count)) << count;
    ++count;
  }
  file.Close();
  EXPECT_EQ(count, 1000u);
  // 254 records to a buffer: four fills and the read that finds the end.
  EXPECT_EQ(fake.read_sizes.size(), 5u);
  for (std::size_t size : fake.read_sizes)
    EXPECT_EQ(size, 254 * kSize);
}

TEST(RecordFile, AnEmptyFileIsAtItsEndAtOnce) {
  FakeOs fake;
  RecordFile file(kSize);
  file.Open("f", 0x40);
  EXPECT_TRUE(file.AtEnd());
  file.Close();
}

TEST(RecordFile, ASeekElsewhereReadsJustThatRecordAndNeighboursShareOneFill) {
  FakeOs fake;
  fake.file = NumberedRecords(600);
  RecordFile file(kSize);
  Record record;
  file.Open("f", 0x40);
  file.Seek(300);
  file.ReadAfterSeek(record);
  EXPECT_TRUE(Holds(record, 300));
  EXPECT_EQ(fake.read_sizes, std::vector<std::size_t>{kSize});
  // Record 301 follows the one just read, so it brings in a whole buffer, records 301 to 554, and
  // the seeks up to 339 are served from it without another read.
  for (std::size_t n = 301; n < 340; ++n) {
    file.Seek(static_cast<std::uint32_t>(n));
    file.ReadAfterSeek(record);
    EXPECT_TRUE(Holds(record, n)) << n;
  }
  EXPECT_EQ(fake.read_sizes, (std::vector<std::size_t>{kSize, 254 * kSize}));
  // Record 5 lies before the buffered ones, so the file goes back to fetching a single record.
  file.Seek(5);
  file.ReadAfterSeek(record);
  EXPECT_TRUE(Holds(record, 5));
  EXPECT_EQ(fake.read_sizes.back(), kSize);
  file.Close();
}

TEST(RecordFile, ReopeningNeverServesBytesOfTheEarlierOpen) {
  FakeOs fake;
  fake.file = NumberedRecords(3);
  RecordFile file(kSize);
  Record record;
  file.Open("f", 0x40);
  file.ReadNext(record);
  file.Close();
  // Changes record 0 from zeros to 0x7F while the file is closed; the first buffer had held all
  // three records, so a kept buffer would still give zeros.
  fake.file = NumberedRecords(3).replace(0, kSize, kSize, '\x7F');
  file.Open("f", 0x40);
  file.ReadNext(record);
  EXPECT_EQ(record[0], 0x7F);
  file.Close();
}

// Reads the whole file; exits 77 if a whole record came back wrong.
void ReadAll(RecordFile& file) {
  Record record;
  std::size_t n = 0;
  file.Open("f", 0x40);
  while (!file.AtEnd()) {
    file.ReadNext(record);
    // 77 is none of the exit codes expected below, so wrong data cannot pass for the error stop.
    if (!Holds(record, n++)) _exit(77);
  }
  file.Close();
}

// Ten bytes are left after record 2, so AtEnd answers false and the next ReadNext stops with 100.
// Had one of the three whole records come back wrong, the exit code would be 77.
TEST(RecordFileDeathTest, APartialLastRecordIsAShortReadAfterTheWholeOnes) {
  EXPECT_EXIT(
      {
        FakeOs fake;
        fake.file = NumberedRecords(3) + std::string(10, '\x03');
        RecordFile file(kSize);
        ReadAll(file);
      },
      ::testing::ExitedWithCode(100), "^Runtime error 100 at 0003:0003\\.\n$");
}

// Three records are numbered 0 to 2. The seek to 3 is accepted, and only the read after it stops.
TEST(RecordFileDeathTest, AMemberBeyondTheEndIsAShortRead) {
  EXPECT_EXIT(
      {
        FakeOs fake;
        fake.file = NumberedRecords(3);
        RecordFile file(kSize);
        Record record;
        file.Open("f", 0x40);
        file.Seek(3);
        file.ReadAfterSeek(record);
      },
      ::testing::ExitedWithCode(100), "^Runtime error 100 at 0003:0004\\.\n$");
}

TEST(RecordFileDeathTest, PlatformErrorsStopWithTheirNumberAndPlace) {
  struct Case {
    int FakeOs::*fault;
    int platform_error;
    int exit_code;
    const char* message;
  };
  // The fake file is empty, so ReadAll goes from Open through one AtEnd to Close. The read error
  // thus appears in AtEnd, at place 2, and the close error at place 5, with the number for
  // reading.
  const Case cases[] = {
      {&FakeOs::open_error, ENOENT, 2, "^Runtime error 002 at 0003:0001\\.\n$"},
      {&FakeOs::read_error, EIO, 161, "^Runtime error 161 at 0003:0002\\.\n$"},
      {&FakeOs::close_error, EIO, 161, "^Runtime error 161 at 0003:0005\\.\n$"},
  };
  for (const Case& c : cases) {
    EXPECT_EXIT(
        {
          FakeOs fake;
          fake.*c.fault = c.platform_error;
          RecordFile file(kSize);
          ReadAll(file);
        },
        ::testing::ExitedWithCode(c.exit_code), c.message);
  }
}

}  // namespace
}  // namespace twinsift
