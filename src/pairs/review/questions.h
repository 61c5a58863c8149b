// The questions of a review: which pairs the operator is asked to judge,
// in which order, and what his answers mean.
//
// Every pair the list holds is asked about (those at or above the floor,
// and a group's pairs) unless it already has a verdict or is a crowd's.
// First come the pairs whose probability lies from 0.05 to 0.95, whose
// answer the model cannot foresee, then the rest. Within each, the pairs
// most likely to change the list come first, by tenths: a pair below the
// threshold by its probability (judged the same, it is listed), one at or
// above it by one less its probability (judged two people, it is not).
// Within a tenth, the pairs whose answer moves the list further come
// first: one that would join a group to another user or group, one that
// could split a group of three or more, and one that shows a level of a
// field that fewer than kFewShowing of the list's pairs show, which the
// file's own model knows little of. Then the likelier to change the list,
// then the list's order.
//
// After a pair is judged the same, the other pairs of the group it now
// belongs to come next where their probability lies from 0.05 to 0.95;
// the rest of that group wait. A skipped pair waits too: the waiting are
// asked when all the rest have been, in the order they were put aside. A
// pair skipped twice is left for another review.
// An answer taken back (undone) is asked again at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "pairs/list/pair_list.h"

namespace twinsift {

// A level that fewer of the list's pairs show than this is one the
// file's model knows little of.
inline constexpr std::size_t kFewShowing = 20;

struct Question {
  ComparedPair pair;
  std::uint32_t probability = 0;  // ten-thousandths
  // Its answer would join, or could split, a group, or it shows a level
  // that few pairs show.
  bool moves = false;
};

// The questions, in the order they are first asked: the pairs that await
// a verdict.
std::vector<Question> ReviewQuestions(const PairListStorage& storage);

// The order of the questions: the first order of ReviewQuestions, bent by
// the answers as they are given. `groups` are the list's.
class QuestionOrder {
 public:
  QuestionOrder(std::vector<Question> questions, const Groups& groups);

  // The question to ask now, or none when every one has been answered.
  const Question* Next();
  // Questions not yet answered, the one asked now and those left for
  // another review among them.
  std::size_t unanswered() const { return unanswered_; }
  // The answer to Next(): same, different or skipped.
  void Answered(bool same_person, bool skipped);
  // Takes back the last answer still in force: its question is asked
  // again next, and what the answer changed in the order is undone. The
  // question taken back, or none when no answer is left to take back.
  const Question* TakeBack();

 private:
  enum class Stage : std::uint8_t { kTakenBack, kOffered, kInTurn, kWaiting, kAnswered, kLeft };
  struct Place {
    Stage stage;
    std::uint32_t order;  // within its stage
  };
  struct Change {
    std::uint32_t question;
    Place before;
  };
  struct Step {
    std::uint32_t question;
    bool same_person;
    bool skipped_before;
    std::size_t changes_from;  // its changes: changes_[changes_from..]
  };

  void IndexMembers();
  void Move(std::uint32_t question, Stage stage, std::uint32_t order);
  void OfferGroupOf(std::uint32_t question);
  std::vector<std::uint16_t> GroupAfterSame(std::uint32_t question) const;

  std::vector<Question> questions_;
  const Groups& groups_;
  // Questions by user: those holding user u at by_user_[from_[u]..from_[u+1]).
  std::vector<std::uint32_t> from_;
  std::vector<std::uint32_t> by_user_;
  // The users of list group g (from 1) at members_[member_from_[g-1]..member_from_[g]).
  std::vector<std::uint32_t> member_from_;
  std::vector<std::uint16_t> members_;
  std::vector<Place> places_;
  std::vector<std::uint8_t> skipped_;  // per question: skipped once
  // A heap of (stage, order, question), stale entries passed over.
  std::vector<std::uint64_t> heap_;
  std::vector<Step> steps_;
  std::vector<Change> changes_;
  std::uint32_t waiting_order_ = 0;
  std::uint32_t taken_back_order_ = UINT32_MAX;
  std::size_t unanswered_ = 0;
};

enum class Answer { kSame, kDifferent, kSkip, kUndo, kQuit };

// y, n, s, u or q, in either case, blanks around it passed over.
std::optional<Answer> AnswerOf(std::string_view typed);

}  // namespace twinsift
