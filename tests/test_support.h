// Small helpers shared by the unit tests.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "util/pstring.h"

namespace twinsift::testing {

// Test texts are written as byte strings, so embedded NULs and code page 437
// bytes need a length: use S(std::string_view{"a\0b", 3}) or the sv suffix.
inline Str255 S(std::string_view text) {
  return Str255{text};
}

template <std::size_t Max>
std::string Bytes(const PString<Max>& text) {
  return std::string(text.view());
}

// The tests' one random generator: a seeded 32-bit xorshift, the same
// sequence on every machine; each call gives the next number.
class Random {
 public:
  explicit Random(std::uint32_t seed) : state_(seed == 0 ? 2463534242u : seed) {}
  std::uint32_t operator()() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
  }

 private:
  std::uint32_t state_;
};

}  // namespace twinsift::testing
