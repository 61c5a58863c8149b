#include "pairs/compare/fields.h"

#include <gtest/gtest.h>

#include <string>

namespace twinsift {
namespace {

TEST(SplitName, FirstWordAndFamilyNameInEveryWayOfWritingAName) {
  const struct {
    std::string name;
    std::string first;
    std::string family;
  } cases[] = {
      {"John Smith", "John", "Smith"},
      {"Smith, John", "John", "Smith"},
      {"  Ana Berglund\t", "Ana", "Berglund"},
      {"Mary Ann van Dyke", "Mary", "Dyke"},
      // An initial after the family name is passed over.
      {"John Smith J", "John", "Smith"},
      {"Madonna", "Madonna", ""},
      {"Smith,", "Smith,", ""},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    const NameWords words = SplitName(c.name);
    EXPECT_EQ(words.first, c.first) << c.name;
    EXPECT_EQ(words.family, c.family) << c.name;
  }
}

// Passwords made of one's own name, as people make them: the first or the
// family name, the two together, an initial and the other, accents left
// out, cut at the field's 14 characters; digits, signs and case aside.
TEST(MakePairFields, PasswordsMadeOfOnesOwnName) {
  const struct {
    std::string_view name;
    std::string_view password;
    bool own;
  } cases[] = {
      {"Clara Presenko", "clara1967#", true},
      {"Clara Presenko", "PRESENKO", true},
      {"Linda Foster", "lfoster16", true},
      {"Linda Foster", "fosterl9", true},
      {"Linda Foster", "fosterlinda", true},
      {"Theodore Taylor", "theodore.taylor60", true},
      {"\x8Fsa Berg", "sa1970", true},
      {"Clara Presenko", "clarinet67", false},
      {"Linda Foster", "lf1990", false},
      {"Theodore Taylor", "theo1970", false},
      {"Linda Foster", "", false},
  };
  for (const auto& c : cases) {
    const PairFields fields =
        MakePairFields({std::string(c.name), std::string(c.password), "", kNoDate});
    EXPECT_EQ(fields.password_is_own_name, c.own) << c.name << " " << c.password;
  }
}

TEST(PhoneDigits, DigitsOnlyAndNoCountryCode) {
  const struct {
    std::string phone;
    std::string digits;
  } cases[] = {
      {"212-555-1234", "2125551234"},
      {"(212)5551234", "2125551234"},
      // Cut by the field at 12 characters: what is left of the number.
      {"+1 212 555 1", "2125551"},
      {"1-800-555-12", "80055512"},
      // Seven digits: a 1 in front is the number's own.
      {"1555123", "1555123"},
      {"555-12", "55512"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PhoneDigits(c.phone).view(), c.digits) << c.phone;
  }
}

TEST(MakePairFields, FoldedNamesTrimmedPasswordAndACutPhone) {
  const UserRec user{"  Fran\x87oise  LEF\x90VRE ", " Lilac42 ", "+1 404 555 0123", 142518};
  const PairFields fields = MakePairFields(user);
  EXPECT_EQ(fields.first.stored.view(), "Fran\x87oise");
  EXPECT_EQ(fields.first.folded.view(), "FRANCOISE");
  EXPECT_EQ(fields.family.folded.view(), "LEFEVRE");
  EXPECT_EQ(fields.phone.view(), "+1 404 555 0");
  EXPECT_TRUE(fields.phone_cut);
  EXPECT_EQ(fields.digits.view(), "4045550");
  EXPECT_EQ(fields.password.view(), "Lilac42");
  EXPECT_EQ(fields.password_upper.view(), "LILAC42");
  EXPECT_EQ(fields.date.year, 1990);
  EXPECT_EQ(std::string(fields.date_digits.data(), 8), "03151990");
}

}  // namespace
}  // namespace twinsift
