/*
 * Checks the order in which pairs are asked about and how a typed answer is read. The first test
 * compares the whole sequence, so a missing or extra pair fails it too.
 */
#include "pairs/questions.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace twinsift {
namespace {

// Threshold 10 bits. By distance from it: 9.5 and 10.5 (0.5 each, the
// stronger first), 8.0 (2.0), 13.0 (3.0), 30.0 (20.0). The pair judged
// already and the crowd's pair are never asked about.
TEST(ReviewQuestions, NearestTheThresholdFirstFromEitherSide) {
  PairListStorage storage;
  storage.model.threshold = 10000;
  storage.candidates.in_crowd.assign(12, 0);
  Crowd crowd;
  crowd.members = {10, 11};
  storage.candidates.crowds.push_back(crowd);
  storage.candidates.in_crowd[10] = storage.candidates.in_crowd[11] = 1;
  const auto pair = [](std::uint16_t a, std::uint16_t b, MilliBits total) {
    return ComparedPair{a, b, {}, total};
  };
  // The pair 4 and 5 is stored before 6 and 7, so keeping the stored order would not settle their
  // tie correctly.
  storage.kept = {pair(0, 1, 30000), pair(2, 3, 13000),   pair(4, 5, 9500), pair(6, 7, 10500),
                  pair(8, 9, 8000),  pair(10, 11, 40000), pair(1, 2, 10000)};
  // This is the pair 1 and 2, exactly at the threshold, which distance alone would put first.
  storage.kept.back().judged = Judged::kDifferent;
  std::vector<std::pair<int, int>> asked;
  for (const ComparedPair& question : ReviewQuestions(storage))
    asked.emplace_back(question.a, question.b);
  const std::vector<std::pair<int, int>> expected = {{6, 7}, {4, 5}, {8, 9}, {2, 3}, {0, 1}};
  EXPECT_EQ(asked, expected);
}

// Blanks around the letter are dropped; what remains must be one known letter, so yes gives no
// answer.
TEST(AnswerOf, OneLetterInEitherCase) {
  const std::pair<std::string_view, std::optional<Answer>> cases[] = {
      {"y", Answer::kSame}, {"N", Answer::kDifferent}, {" s ", Answer::kSkip},
      {"q", Answer::kQuit}, {"Q", Answer::kQuit},      {"yes", std::nullopt},
      {"", std::nullopt},   {"x", std::nullopt},       {"y n", std::nullopt},
  };
  for (const auto& [typed, answer] : cases)
    EXPECT_EQ(AnswerOf(typed), answer) << typed;
}

}  // namespace
}  // namespace twinsift
