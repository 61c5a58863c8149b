// Whom the pair list takes for one person registered twice, on small files
// built as people register: households, people with many records, names
// of one word, blank records and files of two or three users.
#include <set>
#include <string>
#include <vector>

#include "e2e_support.h"

namespace twinsift::e2e {
namespace {

// The rows of `twinsift --pairs=tsv` (without --all) on `users`.
std::vector<std::vector<std::string>> ListedRows(const std::vector<UserFields>& users) {
  TempDir dir;
  const RunResult result = RunOn(dir, UserFileBytes(users), Arguments({"--pairs=tsv"}));
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.errors, "");
  return TsvRows(result.screen);
}

bool Listed(const std::vector<std::vector<std::string>>& rows, std::size_t a, std::size_t b) {
  for (const std::vector<std::string>& row : rows) {
    if (row[kRecord1] == std::to_string(a) && row[kRecord2] == std::to_string(b)) return true;
  }
  return false;
}

constexpr std::size_t kStrangers = 2000;

// Record numbers of users added after the strangers: the n-th is record
// kStrangers + 1 + n.
constexpr std::size_t Record(std::size_t n) {
  return kStrangers + 1 + n;
}

// Three households of sibling twins: one family name, one phone, one
// birthdate, other first names and other passwords. They are not listed:
// in a household, siblings share all that. Joe and Joseph Johnson, one
// phone written two ways, one password, one birthdate, are one person,
// and so are "Bell" and Elsie Bell, who share a password and a birthdate
// and have no phone.
TEST(Twins, SiblingTwinsAreTwoPeopleAndJoeJohnsonIsOne) {
  const std::vector<UserFields> users = {
      {"Nancy Okafor", "river88", "212-555-0131", 140101},
      {"Jacob Okafor", "falcon3", "212-555-0131", 140101},
      {"Irene Vasquez", "bluebird", "303-555-0142", 138500},
      {"Tomas Vasquez", "hunter12", "303 555 0142", 138500},
      {"Priya Lindqvist", "cobalt", "415-555-0153", 141900},
      {"Arjun Lindqvist", "saffron9", "415-555-0153", 141900},
      {"Joseph Johnson", "maple22", "(212)5550143", 140000},
      {"Joe Johnson", "maple22", "212-555-0143", 140000},
      {"Bell", "quasar41", "", 139222},
      {"Elsie Bell", "quasar41", "", 139222},
  };
  const auto rows = ListedRows(AmongStrangers(users, kStrangers));
  for (std::size_t household = 0; household < 3; ++household) {
    EXPECT_FALSE(Listed(rows, Record(2 * household), Record(2 * household + 1)))
        << users[2 * household].name;
  }
  EXPECT_TRUE(Listed(rows, Record(6), Record(7)));
  EXPECT_TRUE(Listed(rows, Record(8), Record(9)));
}

// Six records of one person: two exact copies, a typo in each name, the
// names swapped, in capitals; passwords forgotten and made anew, phones
// left out, the birthdate a day off. Counted as one person, the name's
// holders do not dilute it: all six are one group.
TEST(Twins, SixRecordsOfOnePersonAreOneGroup) {
  const std::vector<UserFields> users = {
      {"Marguerite Okonkwo", "tulip77", "312-555-0144", 139001},
      {"Marguerite Okonkwo", "tulip77", "312-555-0144", 139001},
      {"Margueritte Okonkwo", "tulip78", "", 139001},
      {"Marguerite Okonkow", "zebra1", "(312)5550144", 139001},
      {"Okonkwo Marguerite", "", "", 139001},
      {"MARGUERITE OKONKWO", "daisy4", "", 139002},
  };
  const auto rows = ListedRows(AmongStrangers(users, kStrangers));
  std::set<std::string> groups;
  std::set<std::string> records;
  for (const std::vector<std::string>& row : rows) {
    if (std::stoul(row[kRecord1]) < Record(0)) continue;
    groups.insert(row[kGroup]);
    records.insert(row[kRecord1]);
    records.insert(row[kRecord2]);
  }
  EXPECT_EQ(groups.size(), 1u);
  EXPECT_EQ(records.size(), 6u);
}

// Records whose every field is empty (zero bytes: the birthdate is then
// 1 January 1600), more than enough to be a crowd, are no one's twins.
TEST(Twins, BlankRecordsAreNoOnesTwins) {
  const std::vector<UserFields> blank(79, UserFields{"", "", "", 0});
  TempDir dir;
  const RunResult result = RunOn(dir, UserFileBytes(AmongStrangers(blank, kStrangers)),
                                 Arguments({"--pairs=tsv", "--all"}));
  EXPECT_EQ(result.exit_code, 0);
  for (const std::vector<std::string>& row : TsvRows(result.screen))
    EXPECT_LT(std::stoul(row[kRecord2]), Record(0)) << row[kRecord1] << " " << row[kRecord2];
}

// In a file of two or three users, too few to learn from, two identical
// users still weigh something, and are listed.
TEST(Twins, TwoIdenticalUsersAreListedInTheSmallestFiles) {
  const UserFields ada{"Ada Quennell", "lantern5", "617-555-0166", 139456};
  const UserFields other{"Bruno Sagasti", "orchid", "720-555-0177", 131313};
  for (const auto& users :
       {std::vector<UserFields>{ada, ada}, std::vector<UserFields>{ada, other, ada},
        std::vector<UserFields>{other, ada, ada}}) {
    std::vector<std::string> records;
    for (std::size_t n = 0; n < users.size(); ++n) {
      if (users[n].name == ada.name) records.push_back(std::to_string(n + 1));
    }
    const auto rows = ListedRows(users);
    ASSERT_EQ(rows.size(), 1u) << users.size() << " users";
    EXPECT_EQ(rows[0][kRecord1], records[0]);
    EXPECT_EQ(rows[0][kRecord2], records[1]);
  }
}

}  // namespace
}  // namespace twinsift::e2e
