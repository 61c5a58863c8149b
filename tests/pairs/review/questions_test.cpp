#include "pairs/review/questions.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace twinsift {
namespace {

using Users = std::pair<int, int>;

ComparedPair PairOf(std::uint16_t a, std::uint16_t b, MilliBits total) {
  return ComparedPair{a, b, {}, total};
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

std::vector<Users> UsersOf(const std::vector<Question>& questions) {
  std::vector<Users> users;
  for (const Question& question : questions)
    users.emplace_back(question.pair.a, question.pair.b);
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
  const std::vector<Question> questions = ReviewQuestions(storage);
  const std::vector<Users> expected = {{12, 13}, {4, 5}, {6, 7}, {8, 9}, {10, 11}, {0, 1}, {2, 3}};
  EXPECT_EQ(UsersOf(questions), expected);
  EXPECT_TRUE(questions[0].moves);
  EXPECT_FALSE(questions[1].moves);
}

// A level that few of the list's pairs show moves the list: the one pair
// whose birthdates are a generation apart comes first in its tenth.
TEST(ReviewQuestions, ALevelFewPairsShowComesFirstInItsTenth) {
  std::vector<ComparedPair> kept;
  for (std::uint16_t n = 0; n < 8; n += 2)
    kept.push_back(PairOf(n, n + 1, 0));
  kept.back().comparison.levels[static_cast<std::size_t>(Field::kBirthdate)] =
      LevelOf(Field::kBirthdate, "generation");
  const std::vector<Question> questions = ReviewQuestions(ListOf(kept));
  ASSERT_EQ(questions.size(), 4u);
  EXPECT_EQ(UsersOf(questions)[0], Users(6, 7));
  EXPECT_TRUE(questions[0].moves);
  EXPECT_FALSE(questions[1].moves);
}

Question QuestionOf(std::uint16_t a, std::uint16_t b, std::uint32_t probability) {
  return {PairOf(a, b, 0), probability, false};
}

// Users 0 and 2 are a group. After "same" on 0 and 1, the group's other
// pairs come next when from 0.05 to 0.95 (1 and 2), and wait when not (0
// and 2, at 0.99); a skipped pair waits too, after those put aside before
// it. Taking answers back asks them again, the last taken back first, and
// undoes what they moved: with "same" on 0 and 1 taken back, 1 and 2 is
// no longer offered, nor 0 and 2 put aside, so the first order holds.
TEST(QuestionOrder, AGroupsPairsAfterSameTheSkippedLastAndTakenBackFirst) {
  Groups groups;
  groups.group_of.assign(7, 0);
  groups.group_of[0] = groups.group_of[2] = 1;
  groups.group_size = {2};
  groups.count = 1;
  QuestionOrder order({QuestionOf(0, 1, 8000), QuestionOf(3, 4, 6000), QuestionOf(5, 6, 5500),
                       QuestionOf(1, 2, 3000), QuestionOf(0, 2, 9900)},
                      groups);
  std::vector<Users> asked;
  const auto answer = [&](bool same, bool skip) {
    const Question* next = order.Next();
    ASSERT_NE(next, nullptr);
    asked.emplace_back(next->pair.a, next->pair.b);
    order.Answered(same, skip);
  };
  answer(true, false);
  answer(false, false);
  answer(false, true);
  answer(false, false);
  EXPECT_EQ(order.unanswered(), 2u);
  EXPECT_EQ(asked, (std::vector<Users>{{0, 1}, {1, 2}, {3, 4}, {5, 6}}));

  for (const Users& taken : {Users(5, 6), Users(3, 4), Users(1, 2), Users(0, 1)}) {
    const Question* back = order.TakeBack();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(Users(back->pair.a, back->pair.b), taken);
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
  Groups groups;
  groups.group_of.assign(7, 0);
  groups.group_of[0] = groups.group_of[2] = 1;
  groups.group_size = {2};
  groups.count = 1;
  QuestionOrder order({QuestionOf(0, 1, 8000), QuestionOf(3, 4, 6000), QuestionOf(5, 6, 5500),
                       QuestionOf(1, 2, 3000), QuestionOf(0, 2, 9900)},
                      groups);
  std::vector<Users> asked;
  while (const Question* next = order.Next()) {
    asked.emplace_back(next->pair.a, next->pair.b);
    const bool first = asked.size() == 1;
    order.Answered(first, asked.size() == 3 || asked.size() == 6);
  }
  // Skipped twice, 3 and 4 are left for another review.
  EXPECT_EQ(asked, (std::vector<Users>{{0, 1}, {1, 2}, {3, 4}, {5, 6}, {0, 2}, {3, 4}}));
  EXPECT_EQ(order.unanswered(), 1u);
  // Taken back, the second skip asks it again.
  ASSERT_NE(order.TakeBack(), nullptr);
  ASSERT_NE(order.Next(), nullptr);
  EXPECT_EQ(Users(order.Next()->pair.a, order.Next()->pair.b), Users(3, 4));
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
