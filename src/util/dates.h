// Day numbers and the report's date column.
//
// A DayNumber counts days since 1 January 1600 (day 0) in the Gregorian
// calendar; the user data file stores birthdates this way.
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

// Total over every 32-bit value. NoDate gives 0/0/0; other negative values
// and 0..59 are days of January or February 1600; from 60 on the March-based
// calendar arithmetic applies, wrapping in 32 bits beyond 31 December 9999.
// Day, month and year are kept to their low 16 bits.
CalendarDate SplitDayNumber(DayNumber value);

// The day, in UTC, of a time in seconds since 1 January 1970, 00:00 UTC:
// day 135140.
DayNumber DayOfUnixTime(std::int64_t seconds);

// The report's date column: mm-dd-yy, each field its last two digits (a
// one-digit negative number as "-n"), blanks in place of the digits for
// NoDate.
std::array<char, 8> ShortDate(DayNumber value);

// A date in ten characters, the year's last four digits and the month's
// and the day's last two, leading zeros kept: yyyy-mm-dd and mm-dd-yyyy.
std::array<char, 10> IsoDate(CalendarDate date);
std::array<char, 10> MonthFirstDate(CalendarDate date);

}  // namespace twinsift
