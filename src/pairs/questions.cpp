/*
 * Copies the pairs still without a verdict out of the list and sorts the copies for asking, and
 * separately turns one typed line into an answer; the storage is only read.
 */
#include "pairs/questions.h"

#include <algorithm>

#include "util/text.h"

namespace twinsift {

std::vector<ComparedPair> ReviewQuestions(const PairListStorage& storage) {
  std::vector<ComparedPair> questions;
  for (const ComparedPair& pair : storage.kept) {
    if (pair.judged == Judged::kNot && !IsCrowdPair(storage.candidates, pair))
      questions.push_back(pair);
  }
  const MilliBits threshold = storage.threshold();
  const auto distance = [threshold](const ComparedPair& pair) {
    // The smaller is taken from the larger, so with a threshold of 12000 totals of 11500 and 12500
    // both give 500 and tie.
    return pair.total >= threshold ? pair.total - threshold : threshold - pair.total;
  };
  std::sort(questions.begin(), questions.end(), [&](const ComparedPair& x, const ComparedPair& y) {
    const MilliBits dx = distance(x);
    const MilliBits dy = distance(y);
    return dx != dy ? dx < dy : Stronger(x, y);
  });
  return questions;
}

std::optional<Answer> AnswerOf(std::string_view typed) {
  const std::string_view answer = TrimBlanksView(typed);
  // Empty or blank input stops here, before answer[0] is read, and so does a whole word such as
  // "yes".
  if (answer.size() != 1) return std::nullopt;
  switch (answer[0]) {
    case 'y':
    case 'Y':
      return Answer::kSame;
    case 'n':
    case 'N':
      return Answer::kDifferent;
    case 's':
    case 'S':
      return Answer::kSkip;
    case 'q':
    case 'Q':
      return Answer::kQuit;
    default:
      return std::nullopt;
  }
}

}  // namespace twinsift
