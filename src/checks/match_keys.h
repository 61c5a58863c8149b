// The pieces the match keys are made of.
#pragma once

#include <cstdint>
#include <string_view>

#include "util/pstring.h"
#include "util/soundex.h"
#include "util/wrap32.h"

namespace twinsift {

// The digits of a phone text at positions 1, 3, 5, 6, 7, 9, 10, 11 and 12
// (counting from 1), after a start value of 1 when position 2 holds the digit
// 1 and 0 otherwise. The positions fit the layout 212-555-0147; any other
// layout still gives a key, made from whatever digits stand there.
std::int32_t PhoneKey(std::string_view phone);

// First character's code * 1000 + the number that characters 2 to 4 form,
// or + 0 where they are not all digits.
constexpr std::int32_t SoundexKey(const SoundexString& code) {
  if (code.empty()) return 0;
  std::int32_t number = 0;
  for (std::size_t i = 1; i < code.size(); ++i) {
    if (code[i] < '0' || code[i] > '9') return WrapMul(code[0], 1000);
    number = number * 10 + (code[i] - '0');
  }
  return WrapAdd(WrapMul(code[0], 1000), number);
}

// The last blank-separated word of the trimmed name, trimmed, as it stands.
// Only the space separates words; the first character is never taken as a
// separator.
std::string_view LastWord(std::string_view name);

}  // namespace twinsift
