// Small helpers shared by the unit tests.
#pragma once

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

}  // namespace twinsift::testing
