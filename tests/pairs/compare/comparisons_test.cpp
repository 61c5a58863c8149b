#include "pairs/compare/comparisons.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>

namespace twinsift {
namespace {

// Days since 1 January 1600, worked out year by year, for the dates below.
DayNumber Day(int year, int month, int day) {
  static constexpr int kMonthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const auto leap = [](int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; };
  DayNumber days = 0;
  for (int y = 1600; y < year; ++y)
    days += leap(y) ? 366 : 365;
  for (int m = 1; m < month; ++m)
    days += kMonthDays[m - 1] + (m == 2 && leap(year) ? 1 : 0);
  return days + day - 1;
}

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

Comparison CompareUsers(const Fields& a, const Fields& b) {
  return Compare(MakePairFields({a.name, a.password, a.phone, a.birthdate}),
                 MakePairFields({b.name, b.password, b.phone, b.birthdate}));
}

TEST(NameLevels, TheFirstLevelThatApplies) {
  const struct {
    std::string a;
    std::string b;
    std::string_view level;
  } cases[] = {
      {"Anna", "Anna", "same"},
      {"ANNA", "anna", "folded"},
      {"Jos\x82", "Jose", "folded"},
      {"J.", "John", "short form"},
      {"Kow", "Kowalski", "short form"},
      {"Hannah", "Hanah", "one edit"},
      // A beginning of three letters is a short form before it is an edit.
      {"Hanna", "Hannah", "short form"},
      {"Micheal", "Michael", "one edit"},
      {"Smyth", "Smith", "one edit"},
      {"Stephen", "Steven", "sound"},
      {"Jo", "John", "different"},
      {"Catherine", "Kathryn", "different"},
      {"Anna", "", "missing"},
  };
  for (const auto& c : cases) {
    // As first names, and as family names after a common first name (a
    // family name has two letters or more).
    EXPECT_EQ(CompareUsers({c.a}, {c.b}).Label(Field::kFirstName), c.level) << c.a << " " << c.b;
    if (!c.b.empty() && c.a != "J.") {
      EXPECT_EQ(CompareUsers({"Al " + c.a}, {"Al " + c.b}).Label(Field::kFamilyName), c.level)
          << c.a << " " << c.b;
    }
  }
}

// A nickname need not begin the name it stands for, and counts in first
// names only; a table row is no relation of its own names' other rows
// (Joe and Jody are both Joseph's).
TEST(NameLevels, NicknamesByTheTable) {
  const struct {
    std::string a;
    std::string b;
    std::string_view level;
  } cases[] = {
      {"Joe", "Joseph", "nickname"},      {"Becky", "rebecca", "nickname"},
      {"Kit", "Christopher", "nickname"}, {"Bill", "William", "nickname"},
      {"Joe", "Jody", "different"},       {"Joe", "Joe", "same"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CompareUsers({c.a + " Davis"}, {c.b + " Davis"}).Label(Field::kFirstName), c.level)
        << c.a << " " << c.b;
  }
  EXPECT_EQ(CompareUsers({"Al Bill"}, {"Al William"}).Label(Field::kFamilyName), "different");
  // Swapped, a nickname still agrees.
  const Comparison swapped = CompareUsers({"Joe Johnson"}, {"Johnson, Joseph"});
  EXPECT_EQ(swapped.Label(Field::kFirstName), "nickname");
}

// A suffix is no family name; two that differ are a sign of two people.
TEST(NameLevels, SuffixesThatDiffer) {
  const struct {
    std::string a;
    std::string b;
    std::string_view level;
  } cases[] = {
      {"Manuel Ruiz Sr.", "Manuel Ruiz jr", "suffix"},
      {"Manuel Ruiz III", "Manuel Ruiz II", "suffix"},
      {"Ruiz, Manuel Jr", "Manuel Ruiz Senior", "suffix"},
      {"Manuel Ruiz Jr.", "Manuel Ruiz JR", "same"},
      {"Manuel Ruiz Jr", "Manuel Ruiz", "same"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CompareUsers({c.a}, {c.b}).Label(Field::kFamilyName), c.level) << c.a << " " << c.b;
  }
  EXPECT_EQ(SplitName("Manuel Ruiz Sr.").family, "Ruiz");
  EXPECT_EQ(SplitName("Manuel Ruiz Sr.").suffix, NameSuffix::kSenior);
}

TEST(NameLevels, ASwappedOrderAndTheCommaFormAgree) {
  for (const std::string other : {"Smith John", "Smith, John"}) {
    const Comparison comparison = CompareUsers({"John Smith"}, {other});
    EXPECT_EQ(comparison.Label(Field::kFirstName), "same") << other;
    EXPECT_EQ(comparison.Label(Field::kFamilyName), "same") << other;
    EXPECT_EQ(comparison.swapped, other == "Smith John") << other;
  }
  // Swapped only where both then agree.
  EXPECT_FALSE(CompareUsers({"John Smith"}, {"Smith Mary"}).swapped);
}

// A name of one word against a name of two: compared with the family name
// where the first names do not agree. A half swap: one user's first name
// is the other's family name, the other half unknown. Family names of at
// most three letters one edit apart: a level of their own.
TEST(NameLevels, OneWordNamesHalfSwapsAndShortFamilyNames) {
  const struct {
    std::string a;
    std::string b;
    std::string_view first;
    std::string_view family;
    int lone_word;
  } cases[] = {
      {"Bell", "Elsie Bell", "missing", "same", 1},
      {"Elsie Bell", "BELL", "missing", "folded", 2},
      {"Elsie", "Elsie Bell", "same", "missing", 0},
      {"Belk", "Elsie Bell", "missing", "one edit", 1},
      {"Ruth", "Elsie Bell", "different", "missing", 0},
      {"Elsie Bell", "Bell Mary", "half swap", "missing", 0},
      {"Elsie Bell", "Mary Elsie", "half swap", "missing", 0},
      {"Elsie Bell", "Bell Elsie", "same", "same", 0},
      {"Anh Vo", "Binh Do", "different", "short edit", 0},
      {"Al Lee", "Al Lea", "same", "short edit", 0},
      {"Al Smyth", "Al Smith", "same", "one edit", 0},
  };
  for (const auto& c : cases) {
    const Comparison comparison = CompareUsers({c.a}, {c.b});
    EXPECT_EQ(comparison.Label(Field::kFirstName), c.first) << c.a << " / " << c.b;
    EXPECT_EQ(comparison.Label(Field::kFamilyName), c.family) << c.a << " / " << c.b;
    EXPECT_EQ(comparison.lone_word, c.lone_word) << c.a << " / " << c.b;
  }
}

TEST(PhoneLevels, TheFirstLevelThatApplies) {
  const struct {
    std::string a;
    std::string b;
    std::string_view level;
  } cases[] = {
      {"212-555-1234", "212-555-1234", "same text"},
      {"212-555-1234", "(212)5551234", "same number"},
      {"1-212-555-12", "212-555-1234", "same number"},
      {"+1 212 555 1", "2125551234", "same number"},
      {"212-555-1234", "303-555-1234", "last seven"},
      {"555-1234", "212-555-1234", "last seven"},
      {"212-555-1234", "212-555-1243", "one digit"},
      {"212-555-1234", "212-555-1235", "one digit"},
      {"555-1234", "212-555-1243", "one digit"},
      {"212-555-1234", "212-666-9876", "different"},
      {"555-12", "212-555-1234", "missing"},
      {"", "212-555-1234", "missing"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CompareUsers({"A", "", c.a}, {"B", "", c.b}).Label(Field::kPhone), c.level)
        << c.a << " " << c.b;
  }
}

TEST(BirthdateLevels, NearCoversTheSlipsOfWritingADate) {
  const DayNumber day = Day(1990, 3, 15);
  const struct {
    DayNumber other;
    std::string_view level;
  } cases[] = {
      {day, "same"},
      {Day(1990, 3, 16), "near"},
      {Day(1990, 3, 14), "near"},
      {Day(1991, 3, 15), "near"},
      {Day(1890, 3, 15), "near"},
      {Day(2090, 3, 15), "near"},  // a hundred years off, two digits apart
      {Day(1990, 3, 25), "near"},  // 03-25-1990: one digit
      {Day(1909, 3, 15), "near"},  // 03-15-1909: two digits swapped
      {Day(1990, 5, 3), "different"},
      {Day(1975, 11, 2), "different"},
      // 7305 days are twenty years, five of them leap years; 03-14-1970
      // is two digits away.
      {Day(1970, 3, 16), "different"},
      {Day(1970, 3, 14), "generation"},
      {Day(2010, 3, 16), "generation"},
      {kNoDate, "missing"},
      // The year cut to "19", read as 1919 or 2019, or to its century.
      {Day(1919, 3, 15), "cut year"},
      {Day(2019, 3, 15), "cut year"},
      {Day(1900, 3, 15), "cut year"},
      {Day(1919, 3, 16), "generation"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CompareUsers({"A", "", "", day}, {"B", "", "", c.other}).Label(Field::kBirthdate),
              c.level)
        << c.other;
  }
  // Day and month swapped: 3 May against 5 March.
  EXPECT_EQ(CompareUsers({"A", "", "", Day(1990, 5, 3)}, {"B", "", "", Day(1990, 3, 5)})
                .Label(Field::kBirthdate),
            "near");
}

// The boundaries, each worked by hand. A generation is 7305 days or more:
// 10 June 2001 and 10 June 1981 are 7305 days apart (five leap days), and
// their dates differ in three digits, so nothing nearer holds; a day less
// is no generation. A day apart is near across a month's end, two days
// are not.
TEST(BirthdateLevels, TheBoundariesOfAGenerationAndOfNear) {
  const struct {
    DayNumber day;
    DayNumber other;
    std::string_view level;
  } cases[] = {
      {Day(2001, 6, 10), Day(1981, 6, 10), "generation"},
      {Day(2001, 6, 10), Day(1981, 6, 11), "different"},
      {Day(1990, 3, 31), Day(1990, 4, 1), "near"},
      {Day(1990, 3, 31), Day(1990, 4, 2), "different"},
      {Day(1999, 12, 31), Day(2000, 1, 1), "near"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CompareUsers({"A", "", "", c.day}, {"B", "", "", c.other}).Label(Field::kBirthdate),
              c.level)
        << c.day << " " << c.other;
    EXPECT_EQ(CompareUsers({"A", "", "", c.other}, {"B", "", "", c.day}).Label(Field::kBirthdate),
              c.level)
        << c.other << " " << c.day;
  }
}

TEST(PasswordLevels, TheFirstLevelThatApplies) {
  const struct {
    std::string a;
    std::string b;
    std::string_view level;
  } cases[] = {
      {"luna46", "luna46", "same"},       {" luna46 ", "luna46", "same"},
      {"Luna46", "luna46", "case"},       {"luna", "luna46", "near"},
      {"luna46", "lxuna46", "near"},      {"luna46", "lunax46y", "near"},
      {"luan46", "luna46", "near"},       {"luna", "luna465", "sound"},
      {"hunter2", "dragon", "different"}, {"", "luna", "missing"},
      {"   ", "luna", "missing"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CompareUsers({"A", c.a}, {"B", c.b}).Label(Field::kPassword), c.level)
        << c.a << " " << c.b;
  }
}

}  // namespace
}  // namespace twinsift
