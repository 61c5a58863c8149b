#include "util/dates.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <string>
#include <tuple>
#include <vector>

#include "test_support.h"
#include "util/date_picture.h"

namespace twinsift {
namespace {

using testing::DatePicture;
using testing::FillPictureField;
using testing::FormatDatePicture;
using testing::ReplacePictureLetter;

using testing::Bytes;

struct SplitCase {
  DayNumber value;
  int day, month, year;
};

// Day 0 is January 1, 1600, and that year is a leap year, so day 59 is February 29 and day 60 is
// March 1. Day 146097 is one full cycle of 400 years later.
TEST(SplitDayNumber, LandmarksAndTheWrappingArithmeticBeyondThem) {
  const std::vector<SplitCase> cases = {
      {kNoDate, 0, 0, 0},
      {0, 1, 1, 1600},
      {30, 31, 1, 1600},
      {31, 1, 2, 1600},
      {59, 29, 2, 1600},
      {60, 1, 3, 1600},
      {142518, 15, 3, 1990},
      {146096, 31, 12, 1999},
      {146097, 1, 1, 2000},
      {3068036, 31, 12, 9999},
      {3068037, 1, 1, 10000},
      // Negative values other than NoDate count as days of January 1600.
      {-2, -1, 1, 1600},
      {INT_MIN, 1, 1, 1600},  // -2147483647 keeps its low 16 bits: 1
      // 4 * (value - 59) wraps around in 32 bits; year kept to 16 bits.
      {536870912, 20, 8, 29710},
      {600000000, -16, 1, 15259},
      {INT_MAX, -27, 2, 1600},
  };
  for (const SplitCase& c : cases) {
    const CalendarDate date = SplitDayNumber(c.value);
    // The expected fields are narrowed to 16 bits like those of CalendarDate, so both tuples hold
    // the same types.
    EXPECT_EQ(std::tie(date.day, date.month, date.year),
              std::make_tuple(static_cast<std::int16_t>(c.day), static_cast<std::int16_t>(c.month),
                              static_cast<std::int16_t>(c.year)))
        << "value " << c.value;
  }
}

// 1970-01-01 is day 135140: 370 years of 365 days and the 90 leap days of
// 1600 to 1968 (93 years divisible by 4, less 1700, 1800 and 1900).
TEST(DayOfUnixTime, TheDayInUtc) {
  EXPECT_EQ(DayOfUnixTime(0), 135140);
  EXPECT_EQ(DayOfUnixTime(86399), 135140);
  EXPECT_EQ(DayOfUnixTime(-1), 135139);
  // 2026-12-31 23:59:59 UTC is 1798761599 seconds: day 135140 + 20818.
  const CalendarDate last = SplitDayNumber(DayOfUnixTime(1798761599));
  EXPECT_EQ(last.year, 2026);
  EXPECT_EQ(last.month, 12);
  EXPECT_EQ(last.day, 31);
  EXPECT_EQ(SplitDayNumber(DayOfUnixTime(1798761600)).year, 2027);
}

// A two-letter field keeps only the last two characters of its number. Day -1 still fits and gives
// "01--1-00", but the day -27 of INT_MAX loses its sign and shows as 27.
TEST(FormatDatePicture, TheReportPicture) {
  const std::vector<std::pair<DayNumber, std::string>> cases = {
      {0, "01-01-00"},       {59, "02-29-00"},     {60, "03-01-00"},
      {142518, "03-15-90"},  {146096, "12-31-99"}, {146097, "01-01-00"},
      {kNoDate, "  -  -  "}, {-2, "01--1-00"},     {INT_MAX, "02-27-00"},
  };
  for (const auto& [value, text] : cases) {
    EXPECT_EQ(Bytes(FormatDatePicture("mm-dd-yy", value)), text) << "value " << value;
  }
}

// A field is filled from its right end: in "Mm" the 3 of March takes the m, and the M left over
// becomes a blank because it is upper case. In "m/d/yy" the day 15 has room for its 5 only.
TEST(FormatDatePicture, LetterCaseDecidesTheFillOfEachPosition) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"MM/DD/YYYY", " 3/15/1990"},
      {"m/d/yy", "3/5/90"},
      {"dd.mm.yyyy", "15.03.1990"},
      {"Mm-dd-yy", " 3-15-90"},
      {"mm-dd-yy mm", "03-15-90 mm"},  // only the first run of a letter
      {"yyyyyy", "001990"},
      {"YYYYYY", "  1990"},
      {"No letters here!", "No letters here!"},
      {"", ""},
      {"dd-mm-yyyy and more text", "15-03-1990 and more "},  // cut to 20 first
  };
  for (const auto& [picture, text] : cases) {
    EXPECT_EQ(Bytes(FormatDatePicture(picture, 142518)), text) << picture;
  }
}

// Without a date every run of the letters is blanked, also the second "mm", which a real date
// would leave standing.
TEST(FormatDatePicture, NoDateBlanksEveryPictureLetter) {
  EXPECT_EQ(Bytes(FormatDatePicture("Mm/dD yY mm x", kNoDate)), "  /" + std::string(9, ' ') + "x");
}

// The minus sign counts as a character of the number, so the zeros come before it. The second
// picture has no lower-case d, so its upper-case run is used and padded with blanks.
TEST(FillPictureField, NegativeNumbersAndFallbackToUpperCase) {
  DatePicture picture{std::string_view("dddd")};
  FillPictureField(picture, 'd', -5);
  EXPECT_EQ(Bytes(picture), "00-5");
  DatePicture upper{std::string_view("x DDD")};
  FillPictureField(upper, 'd', 7);
  EXPECT_EQ(Bytes(upper), "x   7");
}

TEST(ReplacePictureLetter, MatchesEitherCaseOfAsciiLettersOnly) {
  DatePicture picture{std::string_view("mMdy\x8E")};
  ReplacePictureLetter(picture, 'm', '#');
  EXPECT_EQ(Bytes(picture), "##dy\x8E");
}

// The report's date column takes a short way to the same text as the
// general picture: the worked dates, and then every kind of value.
TEST(ShortDate, IsTheMmDdYyPicture) {
  const auto shown = [](DayNumber value) {
    // The array has no terminating NUL, so the string needs its size.
    const std::array<char, 8> text = ShortDate(value);
    return std::string(text.data(), text.size());
  };
  EXPECT_EQ(shown(142518), "03-15-90");
  EXPECT_EQ(shown(kNoDate), "  -  -  ");
  EXPECT_EQ(shown(-2), "01--1-00");
  // The range starts below -32768, where the day no longer fits in 16 bits, and ends after day
  // 3068037, the first with a five-digit year.
  for (DayNumber value = -40000; value <= 3100000; value += 7)
    ASSERT_EQ(shown(value), Bytes(FormatDatePicture("mm-dd-yy", value))) << value;
  std::uint32_t state = 7;
  for (int n = 0; n < 200000; ++n) {
    // Unsigned arithmetic wraps by definition, and the start value is fixed, so each run tests the
    // same values.
    state = state * 1664525u + 1013904223u;
    const auto value = static_cast<DayNumber>(state);
    ASSERT_EQ(shown(value), Bytes(FormatDatePicture("mm-dd-yy", value))) << value;
  }
}

}  // namespace
// The ten-character forms, worked by hand: day 0 is 1 January 1600, day
// 142518 is 15 March 1990, day 3068036 is 31 December 9999; every shown day
// as the host's picture gives it.
TEST(TenCharacterDates, YearFirstAndMonthFirst) {
  const auto iso = [](DayNumber value) {
    const std::array<char, 10> text = IsoDate(SplitDayNumber(value));
    return std::string(text.data(), text.size());
  };
  const auto month_first = [](DayNumber value) {
    const std::array<char, 10> text = MonthFirstDate(SplitDayNumber(value));
    return std::string(text.data(), text.size());
  };
  EXPECT_EQ(iso(0), "1600-01-01");
  EXPECT_EQ(iso(142518), "1990-03-15");
  EXPECT_EQ(iso(3068036), "9999-12-31");
  EXPECT_EQ(month_first(142518), "03-15-1990");
  EXPECT_EQ(month_first(3068036), "12-31-9999");
  for (DayNumber value = 0; value <= 3068036; value += 13) {
    ASSERT_EQ(iso(value), Bytes(FormatDatePicture("yyyy-mm-dd", value))) << value;
    ASSERT_EQ(month_first(value), Bytes(FormatDatePicture("mm-dd-yyyy", value))) << value;
  }
}

}  // namespace twinsift
