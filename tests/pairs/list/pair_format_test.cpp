#include "pairs/list/pair_format.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace twinsift {
namespace {

// User `record` (the user numbered record - 1) as the list shows it.
ShownUser<kNameRoom> Shown(std::string_view name, std::string_view phone, std::uint16_t record,
                           DayNumber birthdate) {
  ShownUser<kNameRoom> user;
  user.name = PString<kNameRoom>{name};
  user.phone = PString<kListedPhoneLength>{phone};
  user.record_number = record;
  user.birthdate = birthdate;
  return user;
}

// Thousandths of a bit to one decimal, half away from zero.
TEST(Bits, OneDecimalRoundedHalfAwayFromZero) {
  const struct {
    MilliBits milli;
    std::string bits;
    std::string signed_bits;
  } cases[] = {
      {0, "0.0", "0.0"},        {49, "0.0", "0.0"},      {-49, "0.0", "0.0"},
      {50, "0.1", "+0.1"},      {-50, "-0.1", "-0.1"},   {12149, "12.1", "+12.1"},
      {12150, "12.2", "+12.2"}, {-4322, "-4.3", "-4.3"}, {-9999, "-10.0", "-10.0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Bits(c.milli), c.bits) << c.milli;
    EXPECT_EQ(SignedBits(c.milli), c.signed_bits) << c.milli;
  }
}

TEST(AppendTsvText, ACellThatASpreadsheetWouldRunIsKeptAsText) {
  for (const auto& [text, cell] :
       {std::pair{"=1+1", "'=1+1"}, std::pair{"+1 212", "'+1 212"}, std::pair{"-x", "'-x"},
        std::pair{"@sum", "'@sum"}, std::pair{"\"555", "'\"555"}, std::pair{"A\"nn", "A\"nn"},
        std::pair{"Ann", "Ann"}, std::pair{"", ""}}) {
    std::string out;
    AppendTsvText(out, text);
    EXPECT_EQ(out, cell) << text;
  }
}

// A pair's user lines: the phone in a column of 12, so that the
// birthdates line up whatever the phones' lengths; without a birthdate
// the line ends after the phone, or the name. Worked by hand: record in 5,
// a blank, the name in 24, a blank, the phone in 12, two blanks, the date.
TEST(AppendPair, TheBirthdatesLineUp) {
  ListedPair pair;
  pair.a = 0;
  pair.b = 1;
  std::vector<ShownUser<kNameRoom>> users(3, ShownUser<kNameRoom>{});
  users[0] = Shown("Ann Lee", "555", 1, 140000);
  users[1] = Shown("Ann Lee", "212-555-0101", 2, 140000);
  users[2] = Shown("Bo Lee", "", 3, kNoDate);
  std::string out;
  AppendPair(out, 1, pair, {users, {}});
  const std::string date = ListDate(140000);
  EXPECT_NE(out.find("\n      1 Ann Lee                  555           " + date + "\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("\n      2 Ann Lee                  212-555-0101  " + date + "\n"),
            std::string::npos)
      << out;
  pair.b = 2;
  out.clear();
  AppendPair(out, 1, pair, {users, {}});
  EXPECT_NE(out.find("\n      3 Bo Lee\n"), std::string::npos) << out;
}

// A long list keeps the lines it wrote last: the same pairs read as they
// do without it, whether a user's line, or the cells, come again, change,
// or fall in a slot another user held (users 1 and 129 share one).
TEST(AppendPair, TheKeptLinesReadAsWrittenAnew) {
  std::vector<ShownUser<kNameRoom>> users(200, ShownUser<kNameRoom>{});
  for (std::size_t n = 0; n < users.size(); ++n) {
    const std::string number = std::to_string(n);
    const std::string name = "Ann Lee" + number;
    const std::string phone = "555-0" + number;
    users[n] =
        Shown(name, phone, static_cast<std::uint16_t>(n + 1), static_cast<DayNumber>(140000 + n));
  }
  std::vector<ListedPair> pairs;
  for (const auto& [a, b, bits] :
       {std::tuple{0, 1, 16000}, std::tuple{0, 2, 16000}, std::tuple{0, 129, 16000},
        std::tuple{1, 129, 12000}, std::tuple{1, 2, 12000}, std::tuple{129, 130, 12000}}) {
    ListedPair pair;
    pair.a = static_cast<std::uint16_t>(a);
    pair.b = static_cast<std::uint16_t>(b);
    pair.weights.bits = {bits, bits, 0, 0, 0};
    pair.weights.total = 2 * bits;
    pairs.push_back(pair);
  }
  pairs[4].comparison.swapped = true;
  LineCache cache;
  std::string kept;
  std::string anew;
  for (std::size_t n = 0; n < pairs.size(); ++n) {
    AppendPair(kept, n + 1, pairs[n], {users, {}, &cache});
    AppendPair(anew, n + 1, pairs[n], {users, {}});
  }
  EXPECT_EQ(kept, anew);
}

// The head says what '*' and "implied" mean before the first pair; a
// commoner surname key shows the surname it is about.
TEST(AppendListHead, TheMarksAreKeyedBeforeTheFirstPair) {
  ListSummary summary;
  std::string head;
  AppendListHead(head, summary, {});
  EXPECT_NE(head.find("\n* marks a weight a rule set"), std::string::npos) << head;
  EXPECT_NE(head.find("\n\"implied\" marks a pair below the threshold"), std::string::npos);
  std::vector<ShownUser<kNameRoom>> users(1, ShownUser<kNameRoom>{});
  users[0] = Shown("Maximiliana Wolkenstein-Rodenegg Oberhofer", "", 1, kNoDate);
  const std::vector<CommonValue> common = {
      {static_cast<Feature>(static_cast<std::size_t>(Feature::kFirstCheckKey) + ckSurname), 0,
       std::uint32_t{300}}};
  summary.common_values = common;
  std::string last;
  AppendLastLines(last, summary, {users, {}});
  EXPECT_NE(last.find("  300 users share the report's surname key of record 1 (Oberhofer)\n"),
            std::string::npos)
      << last;
}

// The widest pair there can be still fits in 80 columns: the longest
// field and level names, two-digit bits of either sign, the longest
// record number and a name and phone of the field's full length.
TEST(AppendPair, FitsInEightyColumns) {
  ListedPair pair;
  pair.a = 65533;
  pair.b = 65534;
  pair.group = 65535;
  pair.status = PairStatus::kImplied;
  pair.comparison.levels = {
      LevelOf(Field::kFirstName, "short form"), LevelOf(Field::kFamilyName, "different"),
      LevelOf(Field::kPhone, "same number"), LevelOf(Field::kBirthdate, "generation"),
      LevelOf(Field::kPassword, "different")};
  pair.comparison.swapped = true;
  pair.weights.bits = {-15999, -15999, -15999, -15999, -15999};
  pair.weights.total = -79995;
  pair.probability = 9999;
  std::vector<ShownUser<kNameRoom>> users(65535, ShownUser<kNameRoom>{});
  for (std::size_t n = 0; n < users.size(); ++n)
    users[n] = Shown(std::string(68, 'W'), "+1 212 555 1", static_cast<std::uint16_t>(n + 1), 0);
  pair.weights.capped = 0b10100;
  Crowd crowd;
  for (std::uint16_t user = 0; user < 65535; ++user)
    crowd.members.push_back(user);
  ListedPair crowd_pair = pair;
  crowd_pair.a = 0;
  crowd_pair.b = 1;
  crowd_pair.crowd = &crowd;
  const std::vector<CommonValue> common = {
      {Feature::kPhoneNumber, 65534, 65535}, {Feature::kLastSeven, 65534, 65535},
      {Feature::kWholeName, 65534, 65535},   {Feature::kPassword, 65534, 65535},
      {Feature::kBirthdate, 65534, 65535},   {Feature::kFirstCheckKey, 65534, 65535},
  };
  ListSummary summary;
  summary.threshold = summary.floor = 99999;
  summary.counts = {4294967295u, 4294967295u, 4294967295u, 65535, 2147385345u};
  summary.below_shown = true;
  summary.left_out = {4294967295u, 4294967295u, 65535};
  summary.users = 65535;
  summary.users_left_out = 4294967295u;
  summary.common_values = common;
  summary.rules_shown = 0b1111;
  summary.twin_pairs = 4294967295u;
  std::string out;
  for (const bool focus : {false, true}) {
    summary.focus = focus ? std::optional<std::uint16_t>(65535) : std::nullopt;
    AppendListHead(out, summary, {});
    AppendPair(out, 9999999, pair, {users, {}});
    AppendPair(out, 999999, crowd_pair, {users, {}});
    AppendLastLines(out, summary, {users, {}});
  }
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);)
    EXPECT_LE(line.size(), 80u) << line;
}

}  // namespace
}  // namespace twinsift
