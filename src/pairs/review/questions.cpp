#include "pairs/review/questions.h"

#include <algorithm>
#include <array>
#include <functional>

#include "util/text.h"

namespace twinsift {
namespace {

// Probabilities in ten-thousandths.
constexpr std::uint32_t kLeastOffered = 500;
constexpr std::uint32_t kMostOffered = 9500;

constexpr std::uint32_t kSure = 10000;
constexpr std::uint32_t kTenth = 1000;

bool Offered(std::uint32_t probability) {
  return probability >= kLeastOffered && probability <= kMostOffered;
}

using Showing = std::array<std::array<std::uint32_t, kMostLevels>, kFieldCount>;

// How many of the list's pairs show each level of each field.
Showing CountShowing(const std::vector<ComparedPair>& kept) {
  Showing showing{};
  for (const ComparedPair& pair : kept) {
    for (std::size_t field = 0; field < kFieldCount; ++field)
      ++showing[field][static_cast<std::size_t>(pair.comparison.levels[field])];
  }
  return showing;
}

bool ShowsFewShownLevel(const ComparedPair& pair, const Showing& showing) {
  for (std::size_t field = 0; field < kFieldCount; ++field) {
    const Level level = pair.comparison.levels[field];
    const LevelKind kind = KindOf(field, level);
    if ((kind == LevelKind::kAgree || kind == LevelKind::kAgainst) &&
        showing[field][static_cast<std::size_t>(level)] < kFewShowing)
      return true;
  }
  return false;
}

// Its answer joins a user or a group to a group (y), or may split a group
// of three or more (n).
bool JoinsOrSplits(const PairListStorage& storage, const ComparedPair& pair) {
  const Groups& groups = storage.groups;
  const std::uint32_t group_a = groups.group_of[pair.a];
  const std::uint32_t group_b = groups.group_of[pair.b];
  if (pair.total < storage.threshold()) return group_a != group_b;
  return group_a != 0 && groups.group_size[group_a - 1] >= 3;
}

}  // namespace

std::vector<Question> ReviewQuestions(const PairListStorage& storage) {
  const Showing showing = CountShowing(storage.kept);
  std::vector<Question> questions;
  for (const ComparedPair& pair : storage.kept) {
    if (!AwaitsVerdict(storage, pair)) continue;
    questions.push_back({pair, TwinProbability(pair.total, storage.model),
                         JoinsOrSplits(storage, pair) || ShowsFewShownLevel(pair, showing)});
  }
  const MilliBits threshold = storage.threshold();
  // The chance that the answer changes the pair's place in the list: a
  // pair below the threshold is listed once judged the same, one at or
  // above it is let go once judged two people.
  const auto changing = [threshold](const Question& question) {
    return question.pair.total < threshold ? question.probability : kSure - question.probability;
  };
  std::sort(questions.begin(), questions.end(), [&](const Question& x, const Question& y) {
    if (Offered(x.probability) != Offered(y.probability)) return Offered(x.probability);
    const std::uint32_t changing_x = changing(x);
    const std::uint32_t changing_y = changing(y);
    if (changing_x / kTenth != changing_y / kTenth) return changing_x > changing_y;
    if (x.moves != y.moves) return x.moves;
    return changing_x != changing_y ? changing_x > changing_y : Stronger(x.pair, y.pair);
  });
  return questions;
}

// A heap entry: stage, order within it and question in one number, so
// that the least is asked first. Questions are fewer than 2^20
// (kMostKeptPairs).
namespace {
constexpr unsigned kQuestionBits = 20;
constexpr unsigned kOrderBits = 32;
constexpr std::uint64_t kQuestionMask = (std::uint64_t{1} << kQuestionBits) - 1;
}  // namespace

QuestionOrder::QuestionOrder(std::vector<Question> questions, const Groups& groups)
    : questions_(std::move(questions)), groups_(groups), unanswered_(questions_.size()) {
  const std::size_t users = groups.group_of.size();
  from_.assign(users + 1, 0);
  for (const Question& question : questions_) {
    ++from_[question.pair.a + 1];
    ++from_[question.pair.b + 1];
  }
  for (std::size_t user = 0; user < users; ++user)
    from_[user + 1] += from_[user];
  by_user_.resize(from_[users]);
  std::vector<std::uint32_t> next(from_.begin(), from_.end() - 1);
  IndexMembers();
  places_.resize(questions_.size());
  skipped_.assign(questions_.size(), 0);
  heap_.reserve(questions_.size());
  for (std::uint32_t n = 0; n < questions_.size(); ++n) {
    by_user_[next[questions_[n].pair.a]++] = n;
    by_user_[next[questions_[n].pair.b]++] = n;
    places_[n] = {Stage::kInTurn, n};
    heap_.push_back(std::uint64_t{static_cast<std::uint8_t>(Stage::kInTurn)}
                        << (kOrderBits + kQuestionBits) |
                    std::uint64_t{n} << kQuestionBits | n);
  }
  // Already in order: a sorted vector is a heap of the least first.
  std::make_heap(heap_.begin(), heap_.end(), std::greater<>());
}

void QuestionOrder::IndexMembers() {
  const std::size_t users = groups_.group_of.size();
  member_from_.assign(groups_.count + 1, 0);
  for (std::size_t user = 0; user < users; ++user) {
    if (groups_.group_of[user] != 0) ++member_from_[groups_.group_of[user]];
  }
  for (std::size_t group = 0; group < groups_.count; ++group)
    member_from_[group + 1] += member_from_[group];
  members_.resize(member_from_[groups_.count]);
  std::vector<std::uint32_t> next(member_from_.begin(), member_from_.end() - 1);
  for (std::size_t user = 0; user < users; ++user) {
    if (groups_.group_of[user] != 0)
      members_[next[groups_.group_of[user] - 1]++] = static_cast<std::uint16_t>(user);
  }
}

const Question* QuestionOrder::Next() {
  while (!heap_.empty()) {
    const std::uint64_t top = heap_.front();
    const auto question = static_cast<std::uint32_t>(top & kQuestionMask);
    const auto order = static_cast<std::uint32_t>(top >> kQuestionBits);
    const auto stage = static_cast<Stage>(top >> (kOrderBits + kQuestionBits));
    const Place place = places_[question];
    if (place.stage == stage && place.order == order) return &questions_[question];
    std::pop_heap(heap_.begin(), heap_.end(), std::greater<>());
    heap_.pop_back();
  }
  return nullptr;
}

void QuestionOrder::Move(std::uint32_t question, Stage stage, std::uint32_t order) {
  Place& place = places_[question];
  if (place.stage == Stage::kAnswered) ++unanswered_;
  if (stage == Stage::kAnswered) --unanswered_;
  place = {stage, order};
  if (stage == Stage::kAnswered || stage == Stage::kLeft) return;
  heap_.push_back(std::uint64_t{static_cast<std::uint8_t>(stage)} << (kOrderBits + kQuestionBits) |
                  std::uint64_t{order} << kQuestionBits | question);
  std::push_heap(heap_.begin(), heap_.end(), std::greater<>());
}

void QuestionOrder::Answered(bool same_person, bool skipped) {
  const Question* asked = Next();
  if (asked == nullptr) return;
  const auto question = static_cast<std::uint32_t>(asked - questions_.data());
  steps_.push_back({question, same_person && !skipped, skipped_[question] != 0, changes_.size()});
  changes_.push_back({question, places_[question]});
  if (skipped) {
    if (skipped_[question] != 0) {
      Move(question, Stage::kLeft, 0);
    } else {
      skipped_[question] = 1;
      Move(question, Stage::kWaiting, waiting_order_++);
    }
    return;
  }
  Move(question, Stage::kAnswered, 0);
  if (same_person) OfferGroupOf(question);
}

// The users of the group the pair judged the same now belongs to: the
// list's groups of its two users, and the users joined to them by the
// answers "same" in force.
std::vector<std::uint16_t> QuestionOrder::GroupAfterSame(std::uint32_t question) const {
  std::vector<std::uint8_t> in(groups_.group_of.size(), 0);
  std::vector<std::uint16_t> users;
  const auto add = [&](std::uint16_t user) {
    const auto take = [&](std::uint16_t member) {
      if (in[member] == 0) {
        in[member] = 1;
        users.push_back(member);
      }
    };
    take(user);
    const std::uint32_t group = groups_.group_of[user];
    if (group == 0) return;
    for (std::uint32_t n = member_from_[group - 1]; n < member_from_[group]; ++n)
      take(members_[n]);
  };
  add(questions_[question].pair.a);
  add(questions_[question].pair.b);
  for (bool grew = true; grew;) {
    grew = false;
    for (const Step& step : steps_) {
      const ComparedPair& pair = questions_[step.question].pair;
      if (!step.same_person || in[pair.a] == in[pair.b]) continue;
      add(in[pair.a] != 0 ? pair.b : pair.a);
      grew = true;
    }
  }
  return users;
}

void QuestionOrder::OfferGroupOf(std::uint32_t question) {
  const std::vector<std::uint16_t> users = GroupAfterSame(question);
  std::vector<std::uint8_t> in(groups_.group_of.size(), 0);
  for (const std::uint16_t user : users)
    in[user] = 1;
  for (const std::uint16_t user : users) {
    for (std::uint32_t n = from_[user]; n < from_[user + 1]; ++n) {
      const std::uint32_t other = by_user_[n];
      const Question& pair = questions_[other];
      if (places_[other].stage != Stage::kInTurn || in[pair.pair.a] == 0 || in[pair.pair.b] == 0)
        continue;
      changes_.push_back({other, places_[other]});
      if (Offered(pair.probability)) {
        Move(other, Stage::kOffered, other);
      } else {
        Move(other, Stage::kWaiting, waiting_order_++);
      }
    }
  }
}

const Question* QuestionOrder::TakeBack() {
  if (steps_.empty()) return nullptr;
  const Step step = steps_.back();
  steps_.pop_back();
  for (std::size_t n = changes_.size(); n-- > step.changes_from;)
    Move(changes_[n].question, changes_[n].before.stage, changes_[n].before.order);
  changes_.resize(step.changes_from);
  skipped_[step.question] = step.skipped_before ? 1 : 0;
  Move(step.question, Stage::kTakenBack, taken_back_order_--);
  return &questions_[step.question];
}

std::optional<Answer> AnswerOf(std::string_view typed) {
  const std::string_view answer = TrimBlanksView(typed);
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
    case 'u':
    case 'U':
      return Answer::kUndo;
    case 'q':
    case 'Q':
      return Answer::kQuit;
    default:
      return std::nullopt;
  }
}

}  // namespace twinsift
