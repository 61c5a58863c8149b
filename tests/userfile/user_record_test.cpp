/*
 * Checks how a 258-byte user record is decoded: three strings, each with a length byte in front,
 * at offsets 4, 73 and 88, and a signed 32-bit birthdate at 224. The records are built byte by
 * byte or with the writer's helpers, then passed to DecodeUserRec.
 */
#include "userfile/user_record.h"

#include <gtest/gtest.h>

#include <string>

#include "user_record_writer.h"

namespace twinsift {
namespace {

TEST(DecodeUserRec, ReadsTheFourFieldsAtTheirOffsets) {
  RecordBytes record;
  // Filler that is not zero would show up in a result if a string were read past its length.
  record.fill(0xEE);
  tools::PutString(record, 4, "John Smith");
  tools::PutString(record, 73, "secret");
  tools::PutString(record, 88, "555-555-0100");
  // 142518 = 0x00022CB6, least significant byte first.
  record[224] = 0xB6;
  record[225] = 0x2C;
  record[226] = 0x02;
  record[227] = 0x00;
  const UserRec user = DecodeUserRec(record);
  EXPECT_EQ(user.name, "John Smith");
  EXPECT_EQ(user.password, "secret");
  EXPECT_EQ(user.phone, "555-555-0100");
  EXPECT_EQ(user.birthdate, 142518);
}

TEST(DecodeUserRec, BirthdateIsSigned) {
  RecordBytes record{};
  tools::PutInt32(record, 224, -1);
  EXPECT_EQ(DecodeUserRec(record).birthdate, kNoDate);
  tools::PutInt32(record, 224, INT32_MIN);
  EXPECT_EQ(DecodeUserRec(record).birthdate, INT32_MIN);
}

// Lengths are cut at the end of the record, not at the end of the field. A name of length 255
// starts at byte 5, so it gets the 253 bytes that are left.
TEST(DecodeUserRec, OverlongLengthsTakeTheFollowingBytesUpToTheRecordEnd) {
  RecordBytes record;
  for (std::size_t i = 0; i < record.size(); ++i)
    record[i] = static_cast<unsigned char>(i);
  // Length 100 in the 68-character name field runs into the password.
  record[4] = 100;
  record[73] = 255;
  record[88] = 255;
  const UserRec user = DecodeUserRec(record);
  ASSERT_EQ(user.name.size(), 100u);
  EXPECT_EQ(static_cast<unsigned char>(user.name[0]), 5);
  EXPECT_EQ(static_cast<unsigned char>(user.name[99]), 104);
  ASSERT_EQ(user.password.size(), 258u - 74u);
  EXPECT_EQ(static_cast<unsigned char>(user.password.back()), 257 & 0xFF);
  ASSERT_EQ(user.phone.size(), 258u - 89u);
  record[4] = 255;
  EXPECT_EQ(DecodeUserRec(record).name.size(), 258u - 5u);
}

}  // namespace
}  // namespace twinsift
