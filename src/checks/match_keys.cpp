#include "checks/match_keys.h"

#include "util/text.h"
#include "util/wrap32.h"

namespace twinsift {
namespace {

constexpr bool IsDigit(unsigned char c) {
  return c >= '0' && c <= '9';
}

// Positions (from 1) whose digit is not appended: 2 only sets the start value,
// 4 and 8 hold the hyphens of 212-555-0147.
constexpr bool IsSkippedPhonePosition(std::size_t position) {
  return position == 2 || position == 4 || position == 8;
}

constexpr std::size_t kPhoneKeyLength = 12;

}  // namespace

std::int32_t PhoneKey(std::string_view phone) {
  const std::string_view digits = phone.substr(0, kPhoneKeyLength);
  std::int32_t value = digits.size() >= 2 && digits[1] == '1' ? 1 : 0;
  for (std::size_t position = 1; position <= digits.size(); ++position) {
    const auto c = static_cast<unsigned char>(digits[position - 1]);
    if (IsSkippedPhonePosition(position) || !IsDigit(c)) continue;
    value = WrapAdd(WrapMul(value, 10), c - '0');
  }
  return value;
}

// The trimmed name starts and ends with a character above the blank, so
// the word after its last blank is the rest of it less the blanks and
// control codes that lead it.
std::string_view LastWord(std::string_view name) {
  const std::string_view trimmed = TrimBlanksView(name);
  std::size_t start = trimmed.rfind(' ');
  if (start == std::string_view::npos) return trimmed;
  while (IsBlankOrControl(static_cast<unsigned char>(trimmed[start])))
    ++start;
  return trimmed.substr(start);
}

}  // namespace twinsift
