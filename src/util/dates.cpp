#include "util/dates.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "util/wrap32.h"

namespace twinsift {
namespace {

constexpr DayNumber kFirstOfMarch1600 = 60;
constexpr DayNumber kLastOfJanuary1600 = 30;
constexpr std::int32_t kDaysIn400Years = 146097;
constexpr std::int32_t kDaysIn4Years = 1461;
constexpr std::int32_t kDaysIn5Months = 153;  // March..July, the cycle of 31/30 days

CalendarDate SplitEarly1600(DayNumber value) {
  if (value < 0 || value <= kLastOfJanuary1600) {
    return {static_cast<std::int16_t>(WrapAdd(value, 1)), 1, 1600};
  }
  return {static_cast<std::int16_t>(value - kLastOfJanuary1600), 2, 1600};
}

// ACM Algorithm 199 on a year that starts on 1 March, so that the leap day
// closes the year, from t = 4 * (value - 59) - 1.
template <typename Int>
CalendarDate SplitMarchBasedFrom(Int t) {
  const Int century = t / Int{kDaysIn400Years};
  const Int u = 4 * ((t % Int{kDaysIn400Years}) / 4) + 3;
  const Int year_in_century = u / Int{kDaysIn4Years};
  const Int v = 5 * (((u % Int{kDaysIn4Years}) + 4) / 4) - 3;
  const Int march_month = v / Int{kDaysIn5Months};
  const Int day = ((v % Int{kDaysIn5Months}) + 5) / 5;
  Int year = 100 * century + year_in_century;
  Int month = march_month + 3;
  if (march_month >= 10) {
    month = march_month - 9;
    year += 1;
  }
  year += 1600;
  return {static_cast<std::int16_t>(day), static_cast<std::int16_t>(month),
          static_cast<std::int16_t>(year)};
}

// The intermediates may wrap for values past 9999. While t is not negative
// no step is, and unsigned division, which needs no sign corrections, gives
// the same numbers.
CalendarDate SplitMarchBased(DayNumber value) {
  const std::int32_t t = WrapSub(WrapMul(4, value - 59), 1);
  if (t >= 0) return SplitMarchBasedFrom(static_cast<std::uint32_t>(t));
  return SplitMarchBasedFrom(t);
}

constexpr std::array<char, 200> MakeTwoDigits() {
  std::array<char, 200> digits{};
  for (int n = 0; n < 100; ++n) {
    digits[2 * n] = static_cast<char>('0' + n / 10);
    digits[2 * n + 1] = static_cast<char>('0' + n % 10);
  }
  return digits;
}
constexpr std::array<char, 200> kTwoDigits = MakeTwoDigits();

// A two-letter lower-case field of a picture: the last two characters of
// the number in decimal, a 0 where it has only one.
void PutTwoLetterField(char* at, std::int16_t value) {
  const std::int32_t magnitude = value < 0 ? -static_cast<std::int32_t>(value) : value;
  const auto last_two = static_cast<std::size_t>(magnitude % 100);
  at[0] = value < 0 && magnitude < 10 ? '-' : kTwoDigits[2 * last_two];
  at[1] = kTwoDigits[2 * last_two + 1];
}

// `value`'s last `count` digits at `at`, leading zeros kept, for a value
// of 0 or more.
char* PutDigits(char* at, int value, int count) {
  for (int n = count - 1; n >= 0; --n, value /= 10)
    at[n] = static_cast<char>('0' + value % 10);
  return at + count;
}

}  // namespace

DayNumber DayOfUnixTime(std::int64_t seconds) {
  constexpr std::int64_t kUnixEpochDay = 135140;
  constexpr std::int64_t kSecondsPerDay = 86400;
  // Rounded down, before 1970 too; any day past the 32-bit range is its end.
  const std::int64_t days =
      seconds / kSecondsPerDay - (seconds % kSecondsPerDay < 0 ? 1 : 0) + kUnixEpochDay;
  return static_cast<DayNumber>(std::clamp<std::int64_t>(days, 0, INT32_MAX));
}

CalendarDate SplitDayNumber(DayNumber value) {
  if (value == kNoDate) return {0, 0, 0};
  if (value < kFirstOfMarch1600) return SplitEarly1600(value);
  return SplitMarchBased(value);
}

std::array<char, 8> ShortDate(DayNumber value) {
  std::array<char, 8> text = {' ', ' ', '-', ' ', ' ', '-', ' ', ' '};
  if (value == kNoDate) return text;
  const CalendarDate date = SplitDayNumber(value);
  PutTwoLetterField(&text[0], date.month);
  PutTwoLetterField(&text[3], date.day);
  PutTwoLetterField(&text[6], date.year);
  return text;
}

std::array<char, 10> IsoDate(CalendarDate date) {
  std::array<char, 10> text{};
  char* at = PutDigits(text.data(), date.year, 4);
  *at++ = '-';
  at = PutDigits(at, date.month, 2);
  *at++ = '-';
  PutDigits(at, date.day, 2);
  return text;
}

std::array<char, 10> MonthFirstDate(CalendarDate date) {
  std::array<char, 10> text{};
  char* at = PutDigits(text.data(), date.month, 2);
  *at++ = '-';
  at = PutDigits(at, date.day, 2);
  *at++ = '-';
  PutDigits(at, date.year, 4);
  return text;
}

}  // namespace twinsift
