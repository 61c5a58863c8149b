/*
 * Checks which level of agreement Compare gives to two users' names, phones, birthdates and
 * passwords. Each table row puts a value on either side, and the test reads back the level of one
 * field. Levels are tried in order and the first that applies is the answer, so rows that could
 * fit two levels pin that order. Birthdates are given as calendar dates and turned into day
 * numbers by a count that is independent of the compared code.
 */
#include "pairs/levels.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace twinsift {
namespace {

// Days since 1 January 1600, worked out year by year, for the dates below.
DayNumber Day(int year, int month, int day) {
  // February stands at 28 days; the month loop adds the leap day.
  static constexpr int kMonthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The Gregorian rule: 1600 and 2000 are leap years, while 1700, 1800 and 1900 are not.
  const auto leap = [](int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; };
  DayNumber days = 0;
  // Whole years before the date, so `year` must be 1600 or later. For 1990 that is 390 * 365 + 95
  // leap days = 142445.
  for (int y = 1600; y < year; ++y)
    days += leap(y) ? 366 : 365;
  // The leap day counts only once February is wholly past, that is from March on.
  for (int m = 1; m < month; ++m)
    days += kMonthDays[m - 1] + (m == 2 && leap(year) ? 1 : 0);
  // The first of a month is zero days into it: 15 March 1990 is 142445 + 59 + 14 = 142518.
  return days + day - 1;
}

// One user's values, where those left out count as missing. The constructor is not explicit, so a
// braced list in a call becomes a user.
struct Fields {
  Fields(std::string name_text, std::string password_text = {}, std::string phone_text = {},
         DayNumber day = kNoDate)
      : name(std::move(name_text)),
        password(std::move(password_text)),
        phone(std::move(phone_text)),
        birthdate(day) {}
  std::string name;
  std::string password;
  std::string phone;
  DayNumber birthdate;
};

// Both sides go through MakePairFields first, so trimming, folding and the phone's cut at 12
// characters are part of what the levels show.
Comparison CompareUsers(const Fields& a, const Fields& b) {
  return Compare(MakePairFields({a.name, a.password, a.phone, a.birthdate}),
                 MakePairFields({b.name, b.password, b.phone, b.birthdate}));
}

TEST(NameLevels, TheFirstLevelThatApplies) {
  // "Jo" begins "John" with only two letters, too few for a short form, and is two edits away.
  // "Micheal" shows that two swapped neighbours are one edit; "Stephen" needs two to become
  // "Steven", so its sound decides.
  const struct {
    std::string a;
    std::string b;
    Level level;
  } cases[] = {
      {"Anna", "Anna", Level::kSame},
      {"ANNA", "anna", Level::kFolded},
      {"Jos\x82", "Jose", Level::kFolded},
      {"J.", "John", Level::kShortForm},
      {"Jon", "Jonathan", Level::kShortForm},
      {"Hannah", "Hanah", Level::kOneEdit},
      // A beginning of three letters is a short form before it is an edit.
      {"Hanna", "Hannah", Level::kShortForm},
      {"Micheal", "Michael", Level::kOneEdit},
      {"Smyth", "Smith", Level::kOneEdit},
      {"Stephen", "Steven", Level::kSound},
      {"Jo", "John", Level::kDifferent},
      {"Catherine", "Kathryn", Level::kDifferent},
      {"Anna", "", Level::kMissing},
  };
  for (const auto& c : cases) {
    // As first names, and as family names after a common first name (a
    // family name has two letters or more).
    EXPECT_EQ(CompareUsers({c.a}, {c.b})[Field::kFirstName], c.level) << c.a << " " << c.b;
    if (!c.b.empty() && c.a != "J.") {
      EXPECT_EQ(CompareUsers({"Al " + c.a}, {"Al " + c.b})[Field::kFamilyName], c.level)
          << c.a << " " << c.b;
    }
  }
}

TEST(NameLevels, ASwappedOrderAndTheCommaFormAgree) {
  for (const std::string other : {"Smith John", "Smith, John"}) {
    const Comparison comparison = CompareUsers({"John Smith"}, {other});
    EXPECT_EQ(comparison[Field::kFirstName], Level::kSame) << other;
    EXPECT_EQ(comparison[Field::kFamilyName], Level::kSame) << other;
    // The comma form is already put in order when the name is split; only "Smith John" has to be
    // compared crosswise.
    EXPECT_EQ(comparison.swapped, other == "Smith John") << other;
  }
  // Swapped only where both then agree.
  EXPECT_FALSE(CompareUsers({"John Smith"}, {"Smith Mary"}).swapped);
}

TEST(PhoneLevels, TheFirstLevelThatApplies) {
  // "1-212-555-12" fills the field's 12 characters, so its digits without the country code,
  // 21255512, need only begin the other number. "555-12" has five digits, too few to compare, and
  // counts as missing.
  const struct {
    std::string a;
    std::string b;
    Level level;
  } cases[] = {
      {"212-555-1234", "212-555-1234", Level::kSameText},
      {"212-555-1234", "(212)5551234", Level::kSameNumber},
      {"1-212-555-12", "212-555-1234", Level::kSameNumber},
      {"+1 212 555 1", "2125551234", Level::kSameNumber},
      {"212-555-1234", "303-555-1234", Level::kLastSeven},
      {"555-1234", "212-555-1234", Level::kLastSeven},
      {"212-555-1234", "212-555-1243", Level::kOneDigit},
      {"212-555-1234", "212-555-1235", Level::kOneDigit},
      {"555-1234", "212-555-1243", Level::kOneDigit},
      {"212-555-1234", "212-666-9876", Level::kDifferent},
      {"555-12", "212-555-1234", Level::kMissing},
      {"", "212-555-1234", Level::kMissing},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CompareUsers({"A", "", c.a}, {"B", "", c.b})[Field::kPhone], c.level)
        << c.a << " " << c.b;
  }
}

TEST(BirthdateLevels, NearCoversTheSlipsOfWritingADate) {
  const DayNumber day = Day(1990, 3, 15);
  // 3 May is no slip of 15 March: 05031990 and 03151990 differ in three digits, and swapping day
  // and month does not join them.
  const struct {
    DayNumber other;
    Level level;
  } cases[] = {
      {day, Level::kSame},
      {Day(1990, 3, 16), Level::kNear},
      {Day(1990, 3, 14), Level::kNear},
      {Day(1991, 3, 15), Level::kNear},
      {Day(1890, 3, 15), Level::kNear},
      {Day(2090, 3, 15), Level::kNear},  // a hundred years off, two digits apart
      {Day(1990, 3, 25), Level::kNear},  // 03-25-1990: one digit
      {Day(1909, 3, 15), Level::kNear},  // 03-15-1909: two digits swapped
      {Day(1990, 5, 3), Level::kDifferent},
      {Day(1975, 11, 2), Level::kDifferent},
      {kNoDate, Level::kMissing},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CompareUsers({"A", "", "", day}, {"B", "", "", c.other})[Field::kBirthdate], c.level)
        << c.other;
  }
  // Day and month swapped: 3 May against 5 March.
  EXPECT_EQ(CompareUsers({"A", "", "", Day(1990, 5, 3)},
                         {"B", "", "", Day(1990, 3, 5)})[Field::kBirthdate],
            Level::kNear);
}

TEST(PasswordLevels, TheFirstLevelThatApplies) {
  // Two added characters are still near, as in "luna" and "luna46"; a third, in "luna465", leaves
  // the pair to the sound level. Blanks at the ends are trimmed first, so a password of blanks
  // alone is missing.
  const struct {
    std::string a;
    std::string b;
    Level level;
  } cases[] = {
      {"luna46", "luna46", Level::kSame},       {" luna46 ", "luna46", Level::kSame},
      {"Luna46", "luna46", Level::kCase},       {"luna", "luna46", Level::kNear},
      {"luna46", "lxuna46", Level::kNear},      {"luna46", "lunax46y", Level::kNear},
      {"luan46", "luna46", Level::kNear},       {"luna", "luna465", Level::kSound},
      {"hunter2", "dragon", Level::kDifferent}, {"", "luna", Level::kMissing},
      {"   ", "luna", Level::kMissing},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CompareUsers({"A", c.a}, {"B", c.b})[Field::kPassword], c.level) << c.a << " " << c.b;
  }
}

}  // namespace
}  // namespace twinsift
