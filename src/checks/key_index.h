// The key index: each user of a check reduced to its match key and its
// record number.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace twinsift {

// The users a check takes: users after the 10000th take part in none.
inline constexpr std::size_t kMostCheckedUsers = 10000;
// A check's index holds all of them.
inline constexpr std::size_t kKeyIndexCapacity = kMostCheckedUsers;
// The most members listed as one group; a longer stretch of equal keys is
// listed as consecutive groups of at most this many, in index order.
inline constexpr std::size_t kDupGroupCapacity = 750;

// One user of a check: its match key and its record number, packed into one
// integer whose order is the order of the keys. The key, its sign bit
// flipped so that unsigned order is signed order, stands in the high half;
// the record number in the low bits never decides a comparison of keys.
class KeyEntry {
 public:
  constexpr KeyEntry() = default;
  constexpr KeyEntry(std::int32_t key, std::uint16_t record_number)
      : bits_(std::uint64_t{static_cast<std::uint32_t>(key) ^ kSignBit} << 32 | record_number) {}

  constexpr std::int32_t key() const {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(bits_ >> 32) ^ kSignBit);
  }
  constexpr std::uint16_t record_number() const { return static_cast<std::uint16_t>(bits_); }

  // The largest packed value with this entry's key: an entry's key is
  // greater than this one's exactly when its packed value is above it.
  constexpr std::uint64_t KeyCeiling() const { return bits_ | 0xFFFF'FFFFu; }
  constexpr std::uint64_t bits() const { return bits_; }
  static constexpr KeyEntry FromBits(std::uint64_t bits) {
    KeyEntry entry;
    entry.bits_ = bits;
    return entry;
  }

 private:
  static constexpr std::uint32_t kSignBit = 0x8000'0000u;
  std::uint64_t bits_;
};

struct KeyIndex {
  std::uint16_t count = 0;
  std::array<KeyEntry, kKeyIndexCapacity> entries{};
};

}  // namespace twinsift
