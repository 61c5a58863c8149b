#include "checks/match_keys.h"

#include "checks/checks.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "test_support.h"

namespace twinsift {
namespace {

using testing::Bytes;

TEST(PhoneKey, DigitsAtFixedPositions) {
  const std::vector<std::pair<std::string, std::int32_t>> cases = {
      {"", 0},
      {"212-555-0147", 1225550147},
      {"404-555-0123", 445550123},
      {"555-0147", 55014},           // positions 2 and 8 passed over although digits
      {"2125550147", 12255047},      // no hyphens: other digits fall on 4 and 8
      {"212 555 0147", 1225550147},  // blanks for hyphens: same key
      {"202-555-0147", 225550147},   // a second character other than 1 counts 0
      {"222-555-0147", 225550147},
      {"919-999-9999", 1999999999},   // the largest key
      {"212-555-01479", 1225550147},  // only the first 12 characters count
      {"(1) 555-0147", 15550147},
      {"x1", 1},
  };
  for (const auto& [phone, key] : cases)
    EXPECT_EQ(PhoneKey(phone), key) << phone;
}

TEST(SoundexKey, FirstCharacterTimesThousandPlusTheDigits) {
  const std::vector<std::pair<std::string, std::int32_t>> cases = {
      {"A000", 65000},
      {"Z666", 90666},
      {"0000", 48000},
      {"\x90"
       "450",
       144450},
      {" 400", 32400},
      {"AB12", 65000},
      {"A12", 65012},
      {"A", 65000},
      {"", 0},
  };
  for (const auto& [code, key] : cases)
    EXPECT_EQ(SoundexKey(SoundexString{code}), key) << code;
}

TEST(LastWord, LastBlankSeparatedWordAsItStands) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"  Mary  Ann  de la Cruz ", "Cruz"},
      {"smith", "smith"},
      {"", ""},
      {" \t\x01 ", ""},
      {"John\tSmith", "John\tSmith"},  // only the space separates words
      {"Jos\x82 Ib\xA0\xA4\x82z", "Ib\xA0\xA4\x82z"},
      {"Ann Lee\t", "Lee"},
  };
  for (const auto& [name, surname] : cases)
    EXPECT_EQ(LastWord(name), surname) << name;
}

// A decoded record's texts point into its bytes; here they point into these.
struct TestUser {
  std::string name;
  std::string password;
  std::string phone;
  DayNumber birthdate = kNoDate;
  operator UserRec() const { return {name, password, phone, birthdate}; }
};

TestUser User(std::string name, std::string password = "", std::string phone = "",
              DayNumber birthdate = kNoDate) {
  return {std::move(name), std::move(password), std::move(phone), birthdate};
}

TEST(MatchKey, EachKindReadsItsOwnField) {
  const TestUser user = User("John Smith", " secret\t", "212-555-0147", 142518);
  EXPECT_EQ(MatchKey(user, ckPhone), 1225550147);
  EXPECT_EQ(MatchKey(user, ckBirthdate), 142518);
  EXPECT_EQ(MatchKey(user, ckPassword), 'S' * 1000 + 263);
  EXPECT_EQ(MatchKey(user, ckName), 'J' * 1000 + 525);
  EXPECT_EQ(MatchKey(user, ckSurname), 'S' * 1000 + 530);
  EXPECT_EQ(MatchKey(User("x", "", "", kNoDate), ckBirthdate), -1);
}

TEST(MatchKey, SimilarNamesShareKeys) {
  const TestUser john = User("John Smith");
  const TestUser jon = User("JON SMYTH");
  const TestUser mary = User("Mary Smyth");
  EXPECT_EQ(MatchKey(john, ckName), MatchKey(jon, ckName));
  EXPECT_EQ(MatchKey(john, ckSurname), MatchKey(mary, ckSurname));
  EXPECT_NE(MatchKey(john, ckName), MatchKey(mary, ckName));
  // Empty and blank passwords all give the key of the code 0000.
  EXPECT_EQ(MatchKey(User("a", ""), ckPassword), 48000);
  EXPECT_EQ(MatchKey(User("a", "  \t"), ckPassword), 48000);
  EXPECT_EQ(MatchKey(User(""), ckName), 48000);
  EXPECT_EQ(MatchKey(User(""), ckSurname), 48000);
}

}  // namespace
}  // namespace twinsift
