// The questions of a review: which pairs the operator is asked to judge,
// in which order, and what his answers mean.
//
// Every pair the list holds is asked about (those at or above the floor,
// and a group's pairs) unless it already has a verdict or is a crowd's.
// The nearest the threshold come first, from above or below it alike:
// those are the pairs whose verdict changes the list, and the ones the
// model is least sure of. Then the rest, further and further out. Pairs
// as near as each other come in the list's order, the stronger first.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "pairs/pair_list.h"

namespace twinsift {

std::vector<ComparedPair> ReviewQuestions(const PairListStorage& storage);

enum class Answer { kSame, kDifferent, kSkip, kQuit };

// y, n, s or q, in either case, blanks around it passed over.
std::optional<Answer> AnswerOf(std::string_view typed);

}  // namespace twinsift
