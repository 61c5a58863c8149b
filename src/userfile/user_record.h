// Layout of one record of USERFILE.DAT, the host system's user data file.
//
// The file is a plain sequence of 258-byte records; record k starts at byte
// k * 258. Record 0 is not a user and is never decoded. Of each user record
// the program reads four fields; every other byte is left alone:
//
//   offset   field      encoding
//   0..3     -          not interpreted
//   4        name       length byte, characters from 5 (room for 68)
//   73       password   length byte, characters from 74 (room for 14)
//   88       phone      length byte, characters from 89 (12 are used)
//   101..223 -          not interpreted
//   224      birthdate  signed 32-bit little-endian day number, -1 = none
//   228..257 -          not interpreted
//
// A length byte larger than its field's room marks a damaged or foreign
// file: the characters are taken from the bytes that follow, but never past
// the end of the record, so a string then holds only the bytes up to 257.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "util/dates.h"

namespace twinsift {

constexpr std::size_t kUserRecordSize = 258;
constexpr std::size_t kNameOffset = 4;
// Characters the name field has room for.
constexpr std::size_t kNameRoom = 68;
constexpr std::size_t kPasswordOffset = 73;
constexpr std::size_t kPhoneOffset = 88;
constexpr std::size_t kBirthdateOffset = 224;

using RecordBytes = std::array<unsigned char, kUserRecordSize>;
// The bytes of one record wherever they are held, as read by offset.
using RecordView = std::span<const unsigned char, kUserRecordSize>;

// The fields of one user record that the checks use, as stored. The texts
// point into the record's bytes and live as long as they do.
struct UserRec {
  std::string_view name;
  std::string_view password;
  std::string_view phone;
  DayNumber birthdate = kNoDate;
};

namespace detail {

// The length-prefixed string whose length byte stands at `offset`.
inline std::string_view StringAt(RecordView bytes, std::size_t offset) {
  const std::size_t first = offset + 1;
  const std::size_t room = kUserRecordSize - first;
  const std::size_t declared = bytes[offset];
  return {reinterpret_cast<const char*>(bytes.data()) + first, declared < room ? declared : room};
}

inline DayNumber Int32At(RecordView bytes, std::size_t offset) {
  const std::uint32_t value = static_cast<std::uint32_t>(bytes[offset]) |
                              static_cast<std::uint32_t>(bytes[offset + 1]) << 8 |
                              static_cast<std::uint32_t>(bytes[offset + 2]) << 16 |
                              static_cast<std::uint32_t>(bytes[offset + 3]) << 24;
  return static_cast<DayNumber>(value);
}

}  // namespace detail

inline UserRec DecodeUserRec(RecordView bytes) {
  return {detail::StringAt(bytes, kNameOffset), detail::StringAt(bytes, kPasswordOffset),
          detail::StringAt(bytes, kPhoneOffset), detail::Int32At(bytes, kBirthdateOffset)};
}

}  // namespace twinsift
