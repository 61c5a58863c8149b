#include "pairs/review/questions.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace twinsift {
namespace {

using Users = std::pair<int, int>;

ComparedPair PairOf(std::uint16_t a, std::uint16_t b, MilliBits total) {
  return ComparedPair{a, b, {}, Judged::kNot, total};
}

// Prior odds of 1, so that a pair's probability is 2^t / (1 + 2^t) for its
// total t bits, and a threshold of 3.17 bits (0.90). Users 12 and 14 are a
// group.
PairListStorage ListOf(std::vector<ComparedPair> kept) {
  PairListStorage storage;
  storage.model.threshold = 3170;
  storage.candidates.in_crowd.assign(20, 0);
  Crowd crowd;
  crowd.members = {18, 19};
  storage.candidates.crowds.push_back(crowd);
  storage.candidates.in_crowd[18] = storage.candidates.in_crowd[19] = 1;
  storage.groups.group_of.assign(20, 0);
  storage.groups.group_of[12] = storage.groups.group_of[14] = 1;
  storage.groups.group_size = {2};
  storage.groups.count = 1;
  storage.kept = std::move(kept);
  return storage;
}

std::vector<Users> UsersOf(const PairListStorage& storage,
                           const std::vector<std::uint32_t>& questions) {
  std::vector<Users> users;
  for (const std::uint32_t question : questions)
    users.emplace_back(storage.kept[question].a, storage.kept[question].b);
  return users;
}

// By the chance that the answer changes the list, in tenths: 0.83 (below,
// listed if the same), 0.5, 0.2, and 0.08 (0.92, above: let go if two
// people). The pair at 0.81 joins user 13 to the group of 12 and 14, so it
// comes before 0.83 in their tenth. Then the pairs outside 0.05 to 0.95:
// 0.97 (changing 0.03) before 0.015. The judged pair and the crowd's are
// never asked.
TEST(ReviewQuestions, FirstTheUnforeseenMostLikelyToChangeTheList) {
  PairListStorage storage =
      ListOf({PairOf(0, 1, 5000), PairOf(2, 3, -6000), PairOf(4, 5, 2300), PairOf(6, 7, 0),
              PairOf(8, 9, -2000), PairOf(10, 11, 3500), PairOf(12, 13, 2050),
              PairOf(18, 19, 40000), PairOf(15, 16, 1000)});
  storage.kept.back().judged = Judged::kDifferent;
  const std::vector<Users> expected = {{12, 13}, {4, 5}, {6, 7}, {8, 9}, {10, 11}, {0, 1}, {2, 3}};
  EXPECT_EQ(UsersOf(storage, ReviewQuestions(storage)), expected);
}

// A level that few of the list's pairs show moves the list: the one pair
// whose birthdates are a generation apart comes first in its tenth.
TEST(ReviewQuestions, ALevelFewPairsShowComesFirstInItsTenth) {
  std::vector<ComparedPair> kept;
  for (std::uint16_t n = 0; n < 8; n += 2)
    kept.push_back(PairOf(n, n + 1, 0));
  kept.back().comparison.levels[static_cast<std::size_t>(Field::kBirthdate)] =
      LevelOf(Field::kBirthdate, "generation");
  const PairListStorage storage = ListOf(kept);
  const std::vector<std::uint32_t> questions = ReviewQuestions(storage);
  ASSERT_EQ(questions.size(), 4u);
  EXPECT_EQ(UsersOf(storage, questions)[0], Users(6, 7));
}

// Users 0 and 2 are a group; the kept pairs, in the order given, at
// probabilities 0.8, 0.6, 0.55, 0.3 and 0.99 (2^t / (1 + 2^t) for their
// totals t), asked in that order at first.
PairListStorage OrderedList() {
  PairListStorage storage;
  storage.groups.group_of.assign(7, 0);
  storage.groups.group_of[0] = storage.groups.group_of[2] = 1;
  storage.groups.group_size = {2};
  storage.groups.count = 1;
  storage.kept = {PairOf(0, 1, 2000), PairOf(3, 4, 585), PairOf(5, 6, 289), PairOf(1, 2, -1222),
                  PairOf(0, 2, 6629)};
  return storage;
}

Users UsersOf(const ComparedPair* pair) {
  return pair == nullptr ? Users(-1, -1) : Users(pair->a, pair->b);
}

// Users 0 and 2 are a group. After "same" on 0 and 1, the group's other
// pairs come next when from 0.05 to 0.95 (1 and 2), and wait when not (0
// and 2, at 0.99); a skipped pair waits too, after those put aside before
// it. Taking answers back asks them again, the last taken back first, and
// undoes what they moved: with "same" on 0 and 1 taken back, 1 and 2 is
// no longer offered, nor 0 and 2 put aside, so the first order holds.
TEST(QuestionOrder, AGroupsPairsAfterSameTheSkippedLastAndTakenBackFirst) {
  const PairListStorage storage = OrderedList();
  QuestionOrder order(storage, {0, 1, 2, 3, 4});
  std::vector<Users> asked;
  const auto answer = [&](bool same, bool skip) {
    const ComparedPair* next = order.Next();
    ASSERT_NE(next, nullptr);
    asked.push_back(UsersOf(next));
    order.Answered(same, skip);
  };
  answer(true, false);
  answer(false, false);
  answer(false, true);
  answer(false, false);
  EXPECT_EQ(order.unanswered(), 2u);
  EXPECT_EQ(asked, (std::vector<Users>{{0, 1}, {1, 2}, {3, 4}, {5, 6}}));

  for (const Users& taken : {Users(5, 6), Users(3, 4), Users(1, 2), Users(0, 1)}) {
    EXPECT_EQ(UsersOf(order.TakeBack()), taken);
  }
  EXPECT_EQ(order.TakeBack(), nullptr);
  EXPECT_EQ(order.unanswered(), 5u);
  asked.clear();
  while (order.Next() != nullptr)
    answer(false, false);
  EXPECT_EQ(asked, (std::vector<Users>{{0, 1}, {3, 4}, {5, 6}, {1, 2}, {0, 2}}));
  EXPECT_EQ(order.unanswered(), 0u);
}

TEST(QuestionOrder, ASkippedPairWaitsOnceAndIsThenLeft) {
  const PairListStorage storage = OrderedList();
  QuestionOrder order(storage, {0, 1, 2, 3, 4});
  std::vector<Users> asked;
  while (const ComparedPair* next = order.Next()) {
    asked.push_back(UsersOf(next));
    const bool first = asked.size() == 1;
    order.Answered(first, asked.size() == 3 || asked.size() == 6);
  }
  // Skipped twice, 3 and 4 are left for another review.
  EXPECT_EQ(asked, (std::vector<Users>{{0, 1}, {1, 2}, {3, 4}, {5, 6}, {0, 2}, {3, 4}}));
  EXPECT_EQ(order.unanswered(), 1u);
  // Taken back, the second skip asks it again.
  ASSERT_NE(order.TakeBack(), nullptr);
  EXPECT_EQ(UsersOf(order.Next()), Users(3, 4));
  order.Answered(false, true);
  EXPECT_EQ(order.Next(), nullptr);
}

TEST(AnswerOf, OneLetterInEitherCase) {
  const std::pair<std::string_view, std::optional<Answer>> cases[] = {
      {"y", Answer::kSame}, {"N", Answer::kDifferent}, {" s ", Answer::kSkip},
      {"u", Answer::kUndo}, {"U", Answer::kUndo},      {"q", Answer::kQuit},
      {"Q", Answer::kQuit}, {"yes", std::nullopt},     {"", std::nullopt},
      {"x", std::nullopt},  {"y n", std::nullopt},
  };
  for (const auto& [typed, answer] : cases)
    EXPECT_EQ(AnswerOf(typed), answer) << typed;
}

}  // namespace
}  // namespace twinsift
