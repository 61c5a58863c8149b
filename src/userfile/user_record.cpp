/*
 * Decodes a raw record in place: the texts are views into its bytes, the birthdate a number built
 * from four of them.
 */
#include "userfile/user_record.h"

namespace twinsift {
namespace {

// The length-prefixed string whose length byte stands at `offset`.
std::string_view StringAt(RecordView bytes, std::size_t offset) {
  const std::size_t first = offset + 1;
  // For the phone at offset 88, first is 89 and room 169, so a length byte of 200 yields 169
  // characters.
  const std::size_t room = kUserRecordSize - first;
  const std::size_t declared = bytes[offset];
  return {reinterpret_cast<const char*>(bytes.data()) + first, declared < room ? declared : room};
}

DayNumber Int32At(RecordView bytes, std::size_t offset) {
  // Bytes are widened to unsigned first, so that the shift by 24 cannot overflow a signed int.
  const std::uint32_t value = static_cast<std::uint32_t>(bytes[offset]) |
                              static_cast<std::uint32_t>(bytes[offset + 1]) << 8 |
                              static_cast<std::uint32_t>(bytes[offset + 2]) << 16 |
                              static_cast<std::uint32_t>(bytes[offset + 3]) << 24;
  return static_cast<DayNumber>(value);
}

}  // namespace

UserRec DecodeUserRec(RecordView bytes) {
  return {StringAt(bytes, kNameOffset), StringAt(bytes, kPasswordOffset),
          StringAt(bytes, kPhoneOffset), Int32At(bytes, kBirthdateOffset)};
}

}  // namespace twinsift
