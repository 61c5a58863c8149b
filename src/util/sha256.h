// SHA-256 (FIPS 180-4): a digest of 256 bits, for a fingerprint that no
// one can match by choosing a password.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace twinsift {

using Sha256Digest = std::array<std::uint8_t, 32>;

// The digest of the bytes given to Add, in order, across calls.
class Sha256 {
 public:
  void Add(std::string_view bytes);
  // The digest; the object is spent.
  Sha256Digest Finish();

 private:
  void Compress(const std::uint8_t* block);

  std::array<std::uint32_t, 8> state_ = {0x6A09E667, 0xBB67AE85, 0x3C6EF372, 0xA54FF53A,
                                         0x510E527F, 0x9B05688C, 0x1F83D9AB, 0x5BE0CD19};
  std::array<std::uint8_t, 64> block_{};
  std::size_t filled_ = 0;
  std::uint64_t length_ = 0;  // bytes
};

// Bytes as lowercase hex digits, two a byte, the first byte first: how a
// digest is written.
std::string LowerHex(std::span<const std::uint8_t> bytes);

}  // namespace twinsift
