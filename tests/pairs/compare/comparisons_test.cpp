#include "pairs/compare/comparisons.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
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

// The comparison table as the model was designed: each field's levels in
// their order (a pair's level is the first whose test holds, and "this
// level or stricter" counts the agreeing rows above), each with its kind,
// its prior m in thousandths and where its u comes from. A change to
// comparisons.tsv is a change to the model: made here too, on purpose.
TEST(ComparisonTable, EachRowAsDesigned) {
  struct Row {
    Field field;
    std::string_view label;
    LevelKind kind;
    LevelTest test;
    std::uint16_t prior_m;
    USource u;
  };
  const Row designed[] = {
      {Field::kFirstName, "missing", LevelKind::kMissing, &level_tests::NameMissing, 0,
       USource::None()},
      {Field::kFirstName, "same", LevelKind::kAgree, &level_tests::SameStored, 820,
       USource::Holders(Feature::kFirstStored)},
      {Field::kFirstName, "folded", LevelKind::kAgree, &level_tests::SameFolded, 50,
       USource::Holders(Feature::kFirstFolded)},
      {Field::kFirstName, "nickname", LevelKind::kAgree, &level_tests::Nicknames, 30,
       USource::Sample()},
      {Field::kFirstName, "short form", LevelKind::kAgree, &level_tests::ShortForm, 30,
       USource::Sample()},
      {Field::kFirstName, "one edit", LevelKind::kAgree, &level_tests::OneEdit, 30,
       USource::Sample()},
      {Field::kFirstName, "sound", LevelKind::kAgree, &level_tests::SameSound, 10,
       USource::Sample()},
      {Field::kFirstName, "half swap", LevelKind::kAgree, &level_tests::HalfSwapped, 5,
       USource::Sample()},
      {Field::kFirstName, "different", LevelKind::kDiffer, &level_tests::Otherwise, 25,
       USource::Sample()},
      {Field::kFamilyName, "missing", LevelKind::kMissing, &level_tests::NameMissing, 0,
       USource::None()},
      {Field::kFamilyName, "suffix", LevelKind::kAgainst, &level_tests::OtherSuffixes, 1,
       USource::Sample()},
      {Field::kFamilyName, "same", LevelKind::kAgree, &level_tests::SameStored, 850,
       USource::Holders(Feature::kFamilyStored)},
      {Field::kFamilyName, "folded", LevelKind::kAgree, &level_tests::SameFolded, 50,
       USource::Holders(Feature::kFamilyFolded)},
      {Field::kFamilyName, "short form", LevelKind::kAgree, &level_tests::ShortForm, 10,
       USource::Sample()},
      {Field::kFamilyName, "short edit", LevelKind::kAgree, &level_tests::ShortNamesOneEdit, 5,
       USource::Sample()},
      {Field::kFamilyName, "one edit", LevelKind::kAgree, &level_tests::OneEdit, 35,
       USource::Sample()},
      {Field::kFamilyName, "sound", LevelKind::kAgree, &level_tests::SameSound, 10,
       USource::Sample()},
      {Field::kFamilyName, "different", LevelKind::kDiffer, &level_tests::Otherwise, 39,
       USource::Sample()},
      {Field::kPhone, "missing", LevelKind::kMissing, &level_tests::PhoneMissing, 0,
       USource::None()},
      {Field::kPhone, "same text", LevelKind::kAgree, &level_tests::SamePhoneText, 550,
       USource::Holders(Feature::kPhoneText)},
      {Field::kPhone, "same number", LevelKind::kAgree, &level_tests::SameNumber, 250,
       USource::Holders(Feature::kPhoneNumber)},
      {Field::kPhone, "last seven", LevelKind::kAgree, &level_tests::SameLastSeven, 40,
       USource::Holders(Feature::kLastSeven)},
      {Field::kPhone, "one digit", LevelKind::kAgree, &level_tests::OneDigit, 60,
       USource::Sample()},
      {Field::kPhone, "different", LevelKind::kDiffer, &level_tests::Otherwise, 100,
       USource::Sample()},
      {Field::kBirthdate, "missing", LevelKind::kMissing, &level_tests::BirthdateMissing, 0,
       USource::None()},
      {Field::kBirthdate, "same", LevelKind::kAgree, &level_tests::SameBirthdate, 850,
       USource::Holders(Feature::kBirthdate)},
      {Field::kBirthdate, "cut year", LevelKind::kMissing, &level_tests::CutYear, 0,
       USource::None()},
      {Field::kBirthdate, "near", LevelKind::kAgree, &level_tests::NearBirthdates, 110,
       USource::Sample()},
      {Field::kBirthdate, "generation", LevelKind::kAgainst, &level_tests::GenerationApart, 10,
       USource::Sample()},
      {Field::kBirthdate, "different", LevelKind::kDiffer, &level_tests::Otherwise, 30,
       USource::Sample()},
      {Field::kPassword, "missing", LevelKind::kMissing, &level_tests::PasswordMissing, 0,
       USource::None()},
      {Field::kPassword, "same", LevelKind::kAgree, &level_tests::SamePassword, 520,
       USource::Holders(Feature::kPassword)},
      {Field::kPassword, "case", LevelKind::kAgree, &level_tests::SameButCase, 80,
       USource::Holders(Feature::kPasswordUpper)},
      {Field::kPassword, "near", LevelKind::kAgree, &level_tests::NearPasswords, 150,
       USource::Sample()},
      {Field::kPassword, "sound", LevelKind::kAgree, &level_tests::SamePasswordSound, 30,
       USource::Holders(Feature::kPasswordSound)},
      {Field::kPassword, "different", LevelKind::kDiffer, &level_tests::Otherwise, 220,
       USource::Sample()},
  };
  ASSERT_EQ(std::size(kLevelRows), std::size(designed));
  for (std::size_t n = 0; n < std::size(designed); ++n) {
    const LevelRow& row = kLevelRows[n];
    const Row& want = designed[n];
    SCOPED_TRACE(std::string(row.field_name) + " " + std::string(row.label));
    EXPECT_EQ(row.field, want.field);
    EXPECT_EQ(row.label, want.label);
    EXPECT_EQ(row.kind, want.kind);
    EXPECT_EQ(row.test, want.test);
    EXPECT_EQ(row.prior_m, want.prior_m);
    EXPECT_EQ(row.u.kind, want.u.kind);
    if (want.u.kind == USource::Kind::kHolders) {
      EXPECT_EQ(row.u.feature, want.u.feature);
    }
  }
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
