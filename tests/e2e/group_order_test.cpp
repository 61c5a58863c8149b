// Groups of 750 users who share every key while their texts differ: each
// section's one group comes out in the order of the exchange sort itself.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "alike_users.h"
#include "e2e_support.h"
#include "reference_sorts.h"

namespace twinsift::e2e {
namespace {

std::string UpperCased(std::string text) {
  for (char& c : text)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

struct Member {
  std::uint16_t record_number;
  UserFields user;
};

// The exchange sort as the report's order is defined.
template <typename KeyOf>
std::vector<Member> ExchangeSorted(std::vector<Member> members, KeyOf key_of) {
  testing::ExchangeSort(members, key_of);
  return members;
}

// The alike users' names are short, of letters and one blank, their
// birthdate 15 March 1990.
std::string Line(const Member& member) {
  char number[8];
  std::snprintf(number, sizeof number, "%5u", static_cast<unsigned>(member.record_number));
  std::string name = member.user.name;
  name.resize(24, ' ');
  std::string password(member.user.password.size(), '*');
  password.resize(12, ' ');
  return std::string(number) + " " + name + " " + member.user.phone + "  03-15-90  " + password +
         "\r\n";
}

std::string Group(const std::vector<Member>& members) {
  std::string lines;
  for (const Member& member : members)
    lines += Line(member);
  return lines + "\r\n";
}

TEST(GroupOrder, SevenHundredFiftyAlikeUsersInTheExchangeSortsOrder) {
  std::vector<UserFields> users;
  std::vector<Member> members;
  for (std::uint16_t n = 1; n <= 750; ++n) {
    users.push_back(tools::AlikeUser(n));
    members.push_back({n, users.back()});
  }
  const auto surname = [](const Member& m) {
    return UpperCased(m.user.name.substr(m.user.name.rfind(' ') + 1));
  };
  const auto password = [](const Member& m) { return UpperCased(m.user.password); };
  // Equal keys never move in the key sort: the group starts in record order.
  const std::string by_surname = Group(ExchangeSorted(members, surname));
  const std::string by_password = Group(ExchangeSorted(members, password));
  TempDir dir;
  const RunResult result = RunOn(dir, UserFileBytes(users));
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.screen, kBanner + kProgress + kFoundSummary);
  EXPECT_TRUE(SameBytes(dir.Read("TWINSIFT.DUP"), kTitle + kPhoneHead + by_surname +
                                                      kBirthdateHead + by_surname + kPasswordHead +
                                                      by_password + kNameHead + by_surname +
                                                      kSurnameHead + by_surname));
}

}  // namespace
}  // namespace twinsift::e2e
