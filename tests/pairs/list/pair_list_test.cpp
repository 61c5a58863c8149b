#include "pairs/list/pair_list.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace twinsift {
namespace {

struct User {
  std::string name;
  std::string password;
  std::string phone;
  DayNumber birthdate;
};

// Letters that tell the k-th of a kind from the others: names are
// compared by their letters alone.
std::string LetterTag(int k) {
  std::string tag;
  for (int n = 0; n < 3; ++n, k /= 26)
    tag.push_back(static_cast<char>('a' + k % 26));
  return tag;
}

std::string Joined(std::initializer_list<std::string_view> parts) {
  std::string text;
  for (const std::string_view part : parts)
    text.append(part);
  return text;
}

// kStrangers users with nothing in common, then `users`; the list with the pairs
// below the threshold. Record n + 1 is user n.
class PairList {
 public:
  explicit PairList(const std::vector<User>& users, std::size_t kept_room = kMostKeptPairs)
      : storage_(std::make_unique<PairListStorage>()) {
    storage_->kept_room = kept_room;
    std::vector<User> all;
    for (std::size_t n = 0; n < kStrangers; ++n) {
      const std::string tag = std::to_string(10000 + n);
      all.push_back({"Zed" + tag + " Ulm" + tag, "qz" + tag, "606-555-" + tag.substr(1),
                     static_cast<DayNumber>(100000 + 11 * n)});
    }
    all.insert(all.end(), users.begin(), users.end());
    for (const User& user : all)
      AddUser(*storage_, UserRec{user.name, user.password, user.phone, user.birthdate});
    FindPairs(*storage_);
    ForEachListedPair(*storage_, true, [this](const ListedPair& pair) { listed_.push_back(pair); });
  }
  const std::vector<ListedPair>& listed() const { return listed_; }
  const PairListStorage& storage() const { return *storage_; }
  // The user index of the n-th of `users`.
  static std::uint16_t At(std::size_t n) { return static_cast<std::uint16_t>(kStrangers + n); }
  static constexpr std::size_t kStrangers = 2000;

 private:
  std::unique_ptr<PairListStorage> storage_;
  std::vector<ListedPair> listed_;
};

// Once every candidate is met, the runs of holders and the users' places
// in them are let go, not only emptied; the holder counts stay, since the
// pairs are weighed again by them.
TEST(PairList, OnceTheCandidatesAreMetTheirRunsAreLetGo) {
  const PairList list({{"Quincy Ashworth", "zebra11", "707-555-0001", 140000},
                       {"Quincy Ashworth", "zebra11", "707-555-0001", 140000}});
  const CandidateIndex& index = list.storage().candidates;
  for (const ValueIndex& values : index.values) {
    EXPECT_EQ(values.users.capacity(), 0u);
    EXPECT_EQ(values.position.capacity(), 0u);
    EXPECT_EQ(values.later_holders.capacity(), 0u);
    EXPECT_EQ(values.holders.size(), PairList::kStrangers + 2);
  }
  EXPECT_EQ(index.met_by.capacity(), 0u);
  EXPECT_EQ(index.sort_entries.capacity(), 0u);
  EXPECT_EQ(index.sort_scratch.capacity(), 0u);
}

// B has A's phone and password and C's birthdate; C's password is A's with
// a digit more. A and B, B and C are twins; A and C alone would not be,
// but their group of three shows them, marked as implied.
TEST(PairList, AGroupOfThreeShowsAllItsPairs) {
  const DayNumber d1 = 140000;
  const DayNumber d2 = 141234;
  const PairList list({{"Quincy Ashworth", "zebra11", "707-555-0001", d1},
                       {"Quincy Ashworth", "zebra11", "707-555-0001", d2},
                       {"Quincy Ashworth", "zebra119", "808-555-0002", d2}});
  const MilliBits threshold = list.storage().threshold();
  ASSERT_EQ(list.storage().groups.count, 1u);
  ASSERT_GE(list.listed().size(), 3u);
  const std::vector<ListedPair> group(list.listed().begin(), list.listed().begin() + 3);
  for (std::size_t n = 0; n < 3; ++n) {
    EXPECT_EQ(group[n].group, 1u);
    if (n > 0) {
      EXPECT_LE(group[n].weights.total, group[n - 1].weights.total);
    }
  }
  EXPECT_EQ(group[2].a, PairList::At(0));
  EXPECT_EQ(group[2].b, PairList::At(2));
  EXPECT_LT(group[2].weights.total, threshold);
  EXPECT_EQ(group[2].status, PairStatus::kImplied);
  EXPECT_EQ(group[1].status, PairStatus::kAbove);
  // Shown once: not again among the pairs below.
  for (std::size_t n = 3; n < list.listed().size(); ++n) {
    EXPECT_FALSE(list.listed()[n].a == group[2].a && list.listed()[n].b == group[2].b);
  }
}

// Five registrations of one person: one group; a larger group than four
// shows only its pairs at or above the threshold, here all ten. Groups
// stand at their best pairs' places, strongest first, and a pair below the
// threshold between two groups belongs to neither.
TEST(PairList, GroupsInTheOrderOfTheirBestPairs) {
  std::vector<User> users(5, User{"Olga Prendergast", "hyacinth5", "202-555-0177", 131313});
  users.push_back({"Ivo Quist", "mango7", "303-555-0188", 128888});
  users.push_back({"Ivo Quist", "mango7", "303-555-0188", 128888});
  users.push_back({"Ivo Quist", "hunter2", "404-555-0199", 127777});
  const PairList list(users);
  const std::vector<ListedPair>& listed = list.listed();
  ASSERT_FALSE(listed.empty());
  std::size_t olga = 0;
  for (const ListedPair& pair : listed) {
    if (pair.group == 0) {
      EXPECT_EQ(pair.status, PairStatus::kBelow);
      continue;
    }
    EXPECT_EQ(pair.status, PairStatus::kAbove);
    if (pair.a < PairList::At(5)) ++olga;
  }
  EXPECT_EQ(olga, 10u);
  EXPECT_EQ(list.storage().groups.count, 2u);
  // Groups numbered as they come, each at its best pair's place. Holders
  // are counted as people: the five records of Olga Prendergast are one
  // person, the rarer, before the name of Ivo Quist that two people hold.
  EXPECT_EQ(listed.front().a, PairList::At(0));
  MilliBits best_of_last_group = listed.front().weights.total;
  for (std::size_t n = 1; n < listed.size() && listed[n].group != 0; ++n) {
    const bool new_group = listed[n].group != listed[n - 1].group;
    EXPECT_EQ(listed[n].group, listed[n - 1].group + (new_group ? 1 : 0));
    if (new_group) {
      EXPECT_LE(listed[n].weights.total, best_of_last_group);
      best_of_last_group = listed[n].weights.total;
    } else {
      EXPECT_LE(listed[n].weights.total, listed[n - 1].weights.total);
    }
  }
}

// "Ashworth Quincy" is "Quincy Ashworth" swapped: no key of the report's
// and no other value of theirs is alike, only the folded whole name, which
// takes its words in alphabetical order. That alone makes them candidates.
TEST(PairList, SwappedNamesMeetThroughTheWholeName) {
  const PairList list({{"Quincy Ashworth", "kumquat", "707-555-0001", 140000},
                       {"Ashworth Quincy", "ptarmigan", "707-555-0002", 140001}});
  ASSERT_FALSE(list.listed().empty());
  const ListedPair& pair = list.listed().front();
  EXPECT_EQ(pair.a, PairList::At(0));
  EXPECT_EQ(pair.b, PairList::At(1));
  EXPECT_TRUE(pair.comparison.swapped);
  EXPECT_EQ(pair.comparison.Label(Field::kFirstName), "same");
}

// A group of four shows its six pairs once each, with the pairs below the
// threshold asked for too; none comes again among those.
TEST(PairList, AGroupOfFourShowsEachOfItsPairsOnce) {
  const DayNumber d1 = 140000;
  const DayNumber d2 = 141234;
  const PairList list({{"Quincy Ashworth", "zebra11", "707-555-0001", d1},
                       {"Quincy Ashworth", "zebra11", "707-555-0001", d2},
                       {"Quincy Ashworth", "zebra119", "707-555-0001", d2},
                       {"Quincy Ashworth", "zebra119", "909-555-0003", d2}});
  ASSERT_EQ(list.storage().groups.count, 1u);
  ASSERT_EQ(list.storage().groups.group_size[0], 4u);
  std::set<std::pair<std::uint16_t, std::uint16_t>> seen;
  std::size_t in_group = 0;
  std::size_t implied = 0;
  for (const ListedPair& pair : list.listed()) {
    EXPECT_TRUE(seen.insert({pair.a, pair.b}).second) << pair.a << " " << pair.b;
    if (pair.group == 1) ++in_group;
    if (pair.status == PairStatus::kImplied) ++implied;
  }
  EXPECT_EQ(in_group, 6u);
  // The first and the last share the name, and their passwords are near:
  // below the threshold, shown because a group of four is shown whole.
  EXPECT_GE(implied, 1u);
}

// A and B share name and password, B and C phone and birthdate; A and C
// share no value that opens comparisons (their names' sounds are
// held by 201 others too). Their pair is compared when the group of three
// is shown, and counted with the others.
TEST(PairList, AGroupOfThreesUnmetPairIsComparedAndCounted) {
  std::vector<User> users;
  for (std::size_t n = 0; n < 201; ++n) {
    const std::string tag(1, static_cast<char>('a' + n % 26));
    users.push_back({"Qancar" + tag + std::to_string(n) + " Asret" + tag + std::to_string(n),
                     "vv" + std::to_string(n), "303-" + std::to_string(1000000 + n),
                     static_cast<DayNumber>(90000 + n)});
  }
  const DayNumber d2 = 141234;
  // A day apart from B and C: near, which is no shared value.
  users.push_back({"Quincy Ashworth", "zebra11", "707-555-0001", d2 + 1});
  users.push_back({"Quincy Ashworth", "zebra11", "808-444-0002", d2});
  users.push_back({"Quincey Ashworthe", "kumquat9", "808-444-0002", d2});
  const PairList list(users);
  const PairListStorage& storage = list.storage();
  const std::uint16_t a = PairList::At(201);
  const std::uint16_t c = PairList::At(203);
  for (std::size_t f = 0; f < kFeatureCount; ++f) {
    const ValueIndex& index = storage.candidates.values[f];
    if (!OpensComparisons(static_cast<Feature>(f)) || index.holders[a] == 0 ||
        index.holders[a] > kMostSharing)
      continue;
    // The runs of holders are let go once the candidates are met: the
    // values themselves tell whether A and C are in one run.
    const auto value = [&storage](std::size_t feature, std::uint16_t user) {
      return FeatureValue(static_cast<Feature>(feature),
                          {storage.users.fields[user], storage.users.check_keys[user]});
    };
    EXPECT_FALSE(value(f, c) && value(f, a) == value(f, c)) << "A and C share feature " << f;
  }
  std::size_t in_group = 0;
  bool a_and_c = false;
  for (const ListedPair& pair : list.listed()) {
    if (pair.group == 0 || storage.groups.group_of[a] != pair.group) continue;
    ++in_group;
    a_and_c = a_and_c || (pair.a == a && pair.b == c);
  }
  ASSERT_EQ(in_group, 3u);
  EXPECT_TRUE(a_and_c);
  const ListCounts counts = CountListed(storage);
  std::size_t rows = 0;
  ForEachListedPair(storage, false, [&rows](const ListedPair&) { ++rows; });
  EXPECT_EQ(counts.above + counts.implied, rows);
}

// A value held by as many as kMostSharing users still opens comparisons;
// by one more, it is common, and named: here a phone, as a number and by
// its last seven digits.
TEST(PairList, AValueOfTwoHundredHoldersOpensComparisons) {
  for (const std::size_t holders : {std::size_t{kMostSharing}, std::size_t{kMostSharing} + 1}) {
    std::vector<User> users;
    for (std::size_t n = 0; n < holders; ++n) {
      const std::string tag = LetterTag(static_cast<int>(n) + 500);
      users.push_back({"Ann" + tag + " Kay" + tag, "pw" + tag, "212-777-0199",
                       static_cast<DayNumber>(150000 + 13 * n)});
    }
    const PairList list(users);
    std::size_t phone_values = 0;
    for (const CommonValue& value : list.storage().candidates.common_values) {
      if (value.feature == Feature::kPhoneNumber || value.feature == Feature::kLastSeven) {
        EXPECT_EQ(value.holders, holders);
        ++phone_values;
      }
    }
    EXPECT_EQ(phone_values, holders > kMostSharing ? 2u : 0u) << holders;
  }
}

// The limit of 64 met exactly at the end of a way in: Xerxes shares his
// password with 64 later users, and his phone with 80 others. He compares
// the 64 (his rarest value first), then meets the limit at the phone, and
// is counted: at most 80 more pairs by its number, 80 by its last seven and
// 80 by the report's phone key, 240. The first 15 of the 80 hold 65 or more
// later holders of the phone each and are counted too, with 16 - k more by
// its number and 80 - k by each of the other two: 2280. Names of digits and
// letters alike share the name keys with thousands, so they open nothing.
TEST(PairList, TheLimitMetAtAWaysEndIsCounted) {
  std::vector<User> users = {{"Xerxes Quimby", "amber77", "919-777-0123", 150000}};
  for (int k = 1; k <= 64; ++k) {
    char phone[16];
    std::snprintf(phone, sizeof phone, "707-8%02d-%04d", k, 1000 + k);
    users.push_back({"Zed" + std::to_string(20000 + k) + " Ulm" + std::to_string(20000 + k),
                     "amber77", phone, static_cast<DayNumber>(160000 + 3 * k)});
  }
  for (int k = 1; k <= 80; ++k) {
    users.push_back({"Zed" + std::to_string(30000 + k) + " Ulm" + std::to_string(30000 + k),
                     "pw" + std::to_string(30000 + k), "919-777-0123",
                     static_cast<DayNumber>(170000 + 3 * k)});
  }
  const PairList list(users);
  const LeftOut& left_out = list.storage().candidates.left_out;
  EXPECT_EQ(left_out.users_at_limit, 16u);
  EXPECT_EQ(left_out.past_limit, 240u + 2280u);
}

// When more pairs reach the floor than there is room for, the weaker half
// is let go, and counted; the strongest stay.
TEST(PairList, AFullRoomLetsTheWeakerPairsGo) {
  std::vector<User> users;
  for (int person = 0; person < 40; ++person) {
    const std::string tag = std::to_string(100 + person);
    const User user{"Ann" + tag + " Quist" + tag, "pw" + tag, "505-555-0" + tag, 140000 + person};
    User slip = user;
    if (person % 2 == 1) slip.password += "x";
    users.push_back(user);
    users.push_back(slip);
  }
  const PairList cramped(users, 16);
  EXPECT_GT(cramped.storage().candidates.left_out.let_go, 0u);
  ASSERT_FALSE(cramped.listed().empty());
  // Kept: the exact copies, of the even people, not the slips.
  for (const ListedPair& pair : cramped.listed()) {
    EXPECT_EQ(pair.b, pair.a + 1);
    EXPECT_EQ((pair.a - PairList::At(0)) / 2 % 2, 0) << pair.a;
  }
}

// Three pairs as people really register: Joseph and Joe Johnson, one
// phone written two ways, one password, one birthdate, are one person;
// Nathan Welwell born 1957 and Nathan Welwell born 1990, at one phone with
// one password, are a father and son or one person with a new birthdate,
// as the file's household pairs say; Clara Presenko and Clara Perkins share
// a first name, which their passwords (clara1967#, clara1956!) only repeat.
TEST(PairList, ThreePairsAsPeopleRegister) {
  const PairList list({{"Joseph Johnson", "maple22", "(212)5550143", 140000},
                       {"Joe Johnson", "maple22", "212-555-0143", 140000},
                       {"Nathan Welwell", "bluebird", "415-555-0178", 130586},
                       {"Nathan Welwell", "bluebird", "415-555-0178", 142575},
                       {"Clara Presenko", "clara1967#", "303-555-0191", 134264},
                       {"Clara Perkins", "clara1956!", "720-555-0122", 130241}});
  const auto listed = [&list](std::size_t a, std::size_t b) -> const ListedPair* {
    for (const ListedPair& pair : list.listed()) {
      if (pair.a == PairList::At(a) && pair.b == PairList::At(b)) return &pair;
    }
    return nullptr;
  };
  const ListedPair* joe = listed(0, 1);
  ASSERT_NE(joe, nullptr);
  EXPECT_EQ(joe->status, PairStatus::kAbove);
  EXPECT_EQ(joe->comparison.Label(Field::kFirstName), "nickname");
  EXPECT_GE(joe->probability, 9900u);
  // One name and one phone, a generation apart: a household's pair,
  // weighed as the file's household pairs say.
  const ListedPair* nathan = listed(2, 3);
  ASSERT_NE(nathan, nullptr);
  EXPECT_TRUE(nathan->weights.Applied(WeightRule::kHousehold));
  const ListedPair* clara = listed(4, 5);
  if (clara != nullptr) {
    EXPECT_EQ(clara->status, PairStatus::kBelow);
  }
}

// One person registered 50 times, each time with a password of its own,
// makes 50 * 49 / 2 = 1225 twin pairs among 2050 users: more than half the
// users, which no bound by the users may cut. The estimate counts them all,
// each at a chance of 0.99 or more: one name, one phone, one birthdate.
TEST(PairList, APersonOfManyRecordsMakesMoreTwinPairsThanHalfTheUsers) {
  std::vector<User> users;
  for (int n = 0; n < 50; ++n)
    users.push_back({"Quincy Ashworth", "zq" + LetterTag(n), "707-555-0001", 140000});
  const PairList list(users);
  const std::uint64_t twin_pairs = (list.storage().model.twin_pairs + 2048) / 4096;
  EXPECT_GT(twin_pairs, (PairList::kStrangers + 50) / 2);
  EXPECT_GE(twin_pairs, 1225u * 99 / 100);
  EXPECT_EQ(list.storage().groups.count, 1u);
}

// Sixty households of three, one phone and one family name each, other
// first names and birthdates, half of them one password; and twenty people
// registered twice. The file teaches what a household shares: in the
// stratum of one phone and unrelated first names, the same family name says
// next to nothing and a shared password little, a shared birthdate much,
// while the twins' same family name weighs as a rare value does. No pair of one household is
// listed.
TEST(PairList, TheFileTeachesWhatAHouseholdShares) {
  const std::string firsts[] = {"Nancy", "Jacob", "Irene"};
  std::vector<User> users;
  for (int k = 0; k < 60; ++k) {
    const std::string tag = LetterTag(k);
    for (int member = 0; member < 3; ++member) {
      User user{Joined({firsts[member], " Hq", tag}), Joined({"own", tag, firsts[member]}),
                Joined({"505-555-", std::to_string(1000 + k)}),
                static_cast<DayNumber>(130000 + 1500 * member + k)};
      if (k % 2 == 0) user.password = Joined({"shared", tag});
      users.push_back(user);
    }
  }
  for (int k = 0; k < 20; ++k) {
    const std::string tag = LetterTag(k);
    const User twin{Joined({"Olga Tw", tag}), Joined({"pw", tag}),
                    Joined({"707-555-", std::to_string(2000 + k)}),
                    static_cast<DayNumber>(135000 + k)};
    users.push_back(twin);
    users.push_back(twin);
  }
  const PairList list(users);
  const HouseholdWeights::Stratum& households =
      list.storage().model.household.Of(Household::kPhoneUnrelatedNames);
  const auto bits = [&households](Field field, std::string_view label) {
    return households.bits[static_cast<std::size_t>(field)][LevelOf(field, label)];
  };
  ASSERT_TRUE(list.storage().model.household.active);
  EXPECT_LT(bits(Field::kFamilyName, "same"), 1000);
  EXPECT_LT(bits(Field::kPassword, "same"), 3000);
  // No two members of these households share a birthdate: in the stratum
  // one shared says much.
  EXPECT_GT(bits(Field::kBirthdate, "same"), 3000);
  std::size_t twins = 0;
  for (const ListedPair& pair : list.listed()) {
    if (pair.status == PairStatus::kBelow || pair.a < PairList::At(0)) continue;
    const std::size_t a = pair.a - PairList::At(0);
    const std::size_t b = pair.b - PairList::At(0);
    if (b < 180) {
      EXPECT_NE(a / 3, b / 3) << "household " << a / 3;
    } else if (b == a + 1 && a % 2 == 0) {
      ++twins;
      EXPECT_GT(pair.weights.bits[static_cast<std::size_t>(Field::kFamilyName)], 5000);
    }
  }
  EXPECT_EQ(twins, 20u);
}

// A file without households, whose phone field holds each person's
// identifier: forty people registered twice under one identifier, one
// family name and one birthdate, thirty-two the second time under their
// first name, eight under another (a middle name). The stratum of one
// phone and unrelated first names holds only those eight, and the file
// says that one identifier is one person: they are listed.
TEST(PairList, WithoutHouseholdsASharedPhoneSpeaksForOnePerson) {
  std::vector<User> users;
  for (int k = 0; k < 40; ++k) {
    const std::string tag = LetterTag(k);
    const std::string id = std::to_string(910000000 + 7919 * k);
    const auto day = static_cast<DayNumber>(128000 + 97 * k);
    users.push_back({Joined({"Edith Rq", tag}), "", id, day});
    users.push_back({Joined({k < 8 ? "Marlowe Rq" : "Edith Rq", tag}), "", id, day});
  }
  const PairList list(users);
  std::size_t other_first_names = 0;
  for (const ListedPair& pair : list.listed()) {
    if (pair.status == PairStatus::kBelow || pair.a < PairList::At(0)) continue;
    if (pair.b >= PairList::At(16)) continue;
    EXPECT_TRUE(pair.weights.Applied(WeightRule::kHousehold));
    ++other_first_names;
  }
  EXPECT_EQ(other_first_names, 8u);
}

}  // namespace
}  // namespace twinsift

namespace twinsift {
namespace {

// The last verdict on a pair holds, whichever came first, and an answer
// taken back leaves the pair with none.
TEST(SetVerdicts, TheLastOnAPairHoldsAndUndoneLeavesNone) {
  PairListStorage storage;
  SetVerdicts(storage, {{1, 2, Judged::kSame},
                        {3, 4, Judged::kDifferent},
                        {1, 2, Judged::kDifferent},
                        {3, 4, Judged::kSame},
                        {5, 6, Judged::kSame},
                        {5, 6, Judged::kNot},
                        {7, 8, Judged::kNot},
                        {7, 8, Judged::kDifferent}});
  EXPECT_EQ(JudgedOf(storage, 1, 2), Judged::kDifferent);
  EXPECT_EQ(JudgedOf(storage, 3, 4), Judged::kSame);
  EXPECT_EQ(JudgedOf(storage, 5, 6), Judged::kNot);
  EXPECT_EQ(JudgedOf(storage, 7, 8), Judged::kDifferent);
  EXPECT_EQ(storage.judged.size(), 3u);
}

}  // namespace
}  // namespace twinsift
