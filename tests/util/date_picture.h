// The date picture of the host's runtime, kept as the tests' reference for
// the report's date column: ShortDate must write what the picture
// "mm-dd-yy" gives. A picture such as "mm-dd-yy" marks with runs of m, d
// and y where the month, day and year go; every other character stands
// for itself.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "util/dates.h"
#include "util/pstring.h"

namespace twinsift::testing {

using DatePicture = PString<20>;

namespace picture_detail {

constexpr std::size_t kDigitsWidth = 20;

constexpr char AsciiUpper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 0x20) : c;
}
constexpr bool IsAsciiLower(char c) {
  return c >= 'a' && c <= 'z';
}
inline bool SameLetter(unsigned char a, char letter) {
  return AsciiUpper(static_cast<char>(a)) == AsciiUpper(letter);
}

// A number as the picture fills it: written in decimal, right-aligned with
// blanks in a 20-character field, and read from its right end.
class RightAlignedDigits {
 public:
  explicit RightAlignedDigits(std::int16_t value) {
    std::int32_t rest = value < 0 ? -static_cast<std::int32_t>(value) : value;
    do {
      text_[length_++] = static_cast<char>('0' + rest % 10);
      rest /= 10;
    } while (rest != 0);
    if (value < 0) text_[length_++] = '-';
  }
  // Character k of the field, counting 1 from its right end (k <= 20).
  char FromRight(std::size_t k) const { return k <= length_ ? text_[k - 1] : ' '; }

 private:
  std::array<char, 6> text_{};  // "-32768" at the longest, last digit first
  std::size_t length_ = 0;
};

// Index of the first `c` in the picture, or the picture's size.
inline std::size_t FindChar(const DatePicture& picture, char c) {
  std::size_t at = 0;
  while (at < picture.size() && picture[at] != static_cast<unsigned char>(c))
    ++at;
  return at;
}

}  // namespace picture_detail

using namespace picture_detail;

// Fills the run of `letter` (either case) that holds its first occurrence
// with the last digits of value, from the run's right end leftwards. Where
// the number is shorter, a lower-case picture letter becomes 0 and an
// upper-case one a blank.
inline void FillPictureField(DatePicture& picture, char letter, std::int16_t value) {
  std::size_t p = FindChar(picture, letter);
  if (p == picture.size()) p = FindChar(picture, AsciiUpper(letter));
  if (p == picture.size()) return;
  while (p + 1 < picture.size() && SameLetter(picture[p + 1], letter))
    ++p;
  const RightAlignedDigits digits(value);
  // p runs one past the position it names, so that it stops at 0; k counts
  // the field's characters from its right end.
  std::size_t k = 1;
  for (++p; p > 0 && k <= kDigitsWidth && SameLetter(picture[p - 1], letter); --p, ++k) {
    char c = digits.FromRight(k);
    if (c == ' ' && IsAsciiLower(static_cast<char>(picture[p - 1]))) c = '0';
    picture.Set(p - 1, static_cast<unsigned char>(c));
  }
}

inline void ReplacePictureLetter(DatePicture& picture, char letter, char new_char) {
  for (std::size_t i = 0; i < picture.size(); ++i) {
    if (SameLetter(picture[i], letter)) picture.Set(i, static_cast<unsigned char>(new_char));
  }
}

inline DatePicture FormatDatePicture(std::string_view picture, DayNumber value) {
  DatePicture result{picture};
  if (value == kNoDate) {
    for (char letter : {'m', 'd', 'y'})
      ReplacePictureLetter(result, letter, ' ');
    return result;
  }
  const CalendarDate date = SplitDayNumber(value);
  FillPictureField(result, 'm', date.month);
  FillPictureField(result, 'd', date.day);
  FillPictureField(result, 'y', date.year);
  return result;
}

}  // namespace twinsift::testing
