// Gregorian dates as the user data file stores them, for the tools that
// write such files: days since 1 January 1600.
#pragma once

#include "util/dates.h"

namespace twinsift::tools {

inline bool IsLeapYear(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

inline int MonthDays(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return kDays[month - 1] + (month == 2 && IsLeapYear(year) ? 1 : 0);
}

// Days since 1 January 1600 of a Gregorian date from 1600 on.
inline DayNumber DayNumberOf(int year, int month, int day) {
  DayNumber days = 0;
  for (int y = 1600; y < year; ++y)
    days += IsLeapYear(y) ? 366 : 365;
  for (int m = 1; m < month; ++m)
    days += MonthDays(year, m);
  return days + day - 1;
}

}  // namespace twinsift::tools
