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

// The questions, the pairs that await a verdict, as indexes into the
// list's kept pairs, in the order they are first asked.
std::vector<std::uint32_t> ReviewQuestions(const PairListStorage& storage);

// The order of the questions: the first order of ReviewQuestions, bent by
// the answers as they are given. Four bytes a question beside that first
// order, however many there are.
class QuestionOrder {
 public:
  QuestionOrder(const PairListStorage& storage, std::vector<std::uint32_t> questions);

  // The pair to ask about now, or none when every one has been answered.
  const ComparedPair* Next();
  // Questions not yet answered, the one asked now and those left for
  // another review among them.
  std::size_t unanswered() const { return unanswered_; }
  // The answer to Next(): same, different or skipped.
  void Answered(bool same_person, bool skipped);
  // Takes back the last answer still in force: its question is asked
  // again next, and what the answer changed in the order is undone. The
  // pair taken back, or none when no answer is left to take back.
  const ComparedPair* TakeBack();
  // The last answer still in force, which TakeBack would take back.
  struct LastAnswer {
    const ComparedPair* pair;
    bool same_person;
    bool skipped;
  };
  std::optional<LastAnswer> Last() const;

 private:
  enum class Stage : std::uint8_t { kTakenBack, kOffered, kInTurn, kWaiting, kAnswered, kLeft };
  // A question's stage and its order within it, in one number: the stage
  // in the top three bits. In turn, a question's order is its place in the
  // first order.
  using Place = std::uint32_t;
  static constexpr unsigned kOrderBits = 29;
  static Place PlaceOf(Stage stage, std::uint32_t order) {
    return static_cast<Place>(static_cast<std::uint32_t>(stage) << kOrderBits | order);
  }
  static Stage StageOf(Place place) { return static_cast<Stage>(place >> kOrderBits); }
  struct Change {
    std::uint32_t question;
    Place before;
  };
  struct Step {
    std::uint32_t question;
    bool same_person;
    bool skipped;
    bool first_skip;           // the question's first skip
    std::size_t changes_from;  // its changes: changes_[changes_from..]
  };

  const ComparedPair& PairOf(std::uint32_t question) const {
    return storage_.kept[questions_[question]];
  }
  std::uint32_t ProbabilityOf(std::uint32_t question) const;
  void Move(std::uint32_t question, Stage stage, std::uint32_t order);
  void IndexMembers();
  void OfferGroupOf(std::uint32_t question);
  std::vector<std::uint8_t> GroupAfterSame(std::uint32_t question) const;
  std::optional<std::uint32_t> Current();

  const PairListStorage& storage_;
  std::vector<std::uint32_t> questions_;  // indexes into storage_.kept
  std::vector<Place> places_;
  // The next question in turn not yet passed over; those behind it that
  // are in turn again (an answer taken back) are in the heap.
  std::uint32_t cursor_ = 0;
  // Places moved from the first order, with their questions, the least
  // asked first: (place << 32 | question), stale ones passed over.
  std::vector<std::uint64_t> heap_;
  // Made at the first "same": the users of list group g (from 1) at
  // members_[member_from_[g-1]..member_from_[g]).
  std::vector<std::uint32_t> member_from_;
  std::vector<std::uint16_t> members_;
  // The questions skipped once, in force: a few, as the operator skips.
  std::vector<std::uint32_t> skipped_;
  std::vector<Step> steps_;
  std::vector<Change> changes_;
  std::uint32_t waiting_order_ = 0;
  std::uint32_t taken_back_order_ = (1u << kOrderBits) - 1;
  std::size_t unanswered_ = 0;
};

enum class Answer { kSame, kDifferent, kSkip, kUndo, kQuit };

// y, n, s, u or q, in either case, blanks around it passed over.
std::optional<Answer> AnswerOf(std::string_view typed);

}  // namespace twinsift
