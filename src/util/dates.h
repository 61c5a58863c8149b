// Day numbers and date pictures.
//
// A DayNumber counts days since 1 January 1600 (day 0) in the Gregorian
// calendar; the user data file stores birthdates this way. A date picture
// such as "mm-dd-yy" marks with runs of m, d and y where the month, day and
// year go; every other character stands for itself.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "util/pstring.h"

namespace twinsift {

using DayNumber = std::int32_t;
constexpr DayNumber kNoDate = -1;

struct CalendarDate {
  std::int16_t day;
  std::int16_t month;
  std::int16_t year;
};

using DatePicture = PString<20>;

// Total over every 32-bit value. NoDate gives 0/0/0; other negative values
// and 0..59 are days of January or February 1600; from 60 on the March-based
// calendar arithmetic applies, wrapping in 32 bits beyond 31 December 9999.
// Day, month and year are kept to their low 16 bits.
CalendarDate SplitDayNumber(DayNumber value);

// The picture (cut to 20 characters) with its first run of each of m, d and
// y replaced by the date's digits; NoDate blanks every m, d and y instead.
DatePicture FormatDatePicture(std::string_view picture, DayNumber value);

// The same as FormatDatePicture("mm-dd-yy", value), the picture of the
// report's date column, without the general picture work.
std::array<char, 8> ShortDate(DayNumber value);

// Fills the run of `letter` (either case) that holds its first occurrence
// with the last digits of value, from the run's right end leftwards. Where
// the number is shorter, a lower-case picture letter becomes 0 and an
// upper-case one a blank.
void FillPictureField(DatePicture& picture, char letter, std::int16_t value);

// Every character equal to `letter` in ASCII upper case becomes new_char.
void ReplacePictureLetter(DatePicture& picture, char letter, char new_char);

}  // namespace twinsift
