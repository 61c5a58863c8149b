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

std::vector<std::uint32_t> ReviewQuestions(const PairListStorage& storage) {
  const Showing showing = CountShowing(storage.kept);
  const MilliBits threshold = storage.threshold();
  // Each pair's place in the order, but for ties, as one number: first the
  // pairs from 0.05 to 0.95, then by the tenths of the chance that the
  // answer changes the pair's place in the list (a pair below the
  // threshold is listed once judged the same, one at or above it is let
  // go once judged two people), then the pairs that move the list, then
  // by that chance. Ties go the list's way (Stronger).
  std::vector<std::uint32_t> key(storage.kept.size(), 0);
  std::vector<std::uint32_t> questions;
  questions.reserve(CountAwaiting(storage));
  for (std::uint32_t n = 0; n < storage.kept.size(); ++n) {
    const ComparedPair& pair = storage.kept[n];
    if (!AwaitsVerdict(storage, pair)) continue;
    const std::uint32_t probability = TwinProbability(pair.total, storage.model);
    const std::uint32_t changing = pair.total < threshold ? probability : kSure - probability;
    const bool moves = JoinsOrSplits(storage, pair) || ShowsFewShownLevel(pair, showing);
    key[n] = (Offered(probability) ? 0u : 1u) << 21 | (10 - changing / kTenth) << 17 |
             (moves ? 0u : 1u) << 16 | (kSure - changing);
    questions.push_back(n);
  }
  std::sort(questions.begin(), questions.end(), [&](std::uint32_t x, std::uint32_t y) {
    return key[x] != key[y] ? key[x] < key[y] : Stronger(storage.kept[x], storage.kept[y]);
  });
  return questions;
}

namespace {

// A heap entry: a place and its question in one number, so that the least
// is asked first.
std::uint64_t Entry(std::uint32_t place, std::uint32_t question) {
  return std::uint64_t{place} << 32 | question;
}

}  // namespace

QuestionOrder::QuestionOrder(const PairListStorage& storage, std::vector<std::uint32_t> questions)
    : storage_(storage), questions_(std::move(questions)), unanswered_(questions_.size()) {
  places_.resize(questions_.size());
  for (std::uint32_t n = 0; n < questions_.size(); ++n)
    places_[n] = PlaceOf(Stage::kInTurn, n);
}

std::uint32_t QuestionOrder::ProbabilityOf(std::uint32_t question) const {
  return TwinProbability(PairOf(question).total, storage_.model);
}

void QuestionOrder::IndexMembers() {
  const Groups& groups = storage_.groups;
  const std::size_t users = groups.group_of.size();
  member_from_.assign(groups.count + 1, 0);
  for (std::size_t user = 0; user < users; ++user) {
    if (groups.group_of[user] != 0) ++member_from_[groups.group_of[user]];
  }
  for (std::size_t group = 0; group < groups.count; ++group)
    member_from_[group + 1] += member_from_[group];
  members_.resize(member_from_[groups.count]);
  std::vector<std::uint32_t> next(member_from_.begin(), member_from_.end() - 1);
  for (std::size_t user = 0; user < users; ++user) {
    if (groups.group_of[user] != 0)
      members_[next[groups.group_of[user] - 1]++] = static_cast<std::uint16_t>(user);
  }
}

// The question asked now: the least of the heap's and the next in turn.
std::optional<std::uint32_t> QuestionOrder::Current() {
  while (cursor_ < questions_.size() && places_[cursor_] != PlaceOf(Stage::kInTurn, cursor_))
    ++cursor_;
  while (!heap_.empty()) {
    const std::uint64_t top = heap_.front();
    const auto question = static_cast<std::uint32_t>(top);
    const auto place = static_cast<Place>(top >> 32);
    const Stage stage = StageOf(place);
    if (places_[question] == place && stage != Stage::kAnswered && stage != Stage::kLeft) break;
    std::pop_heap(heap_.begin(), heap_.end(), std::greater<>());
    heap_.pop_back();
  }
  const bool in_turn = cursor_ < questions_.size();
  if (heap_.empty()) {
    if (!in_turn) return std::nullopt;
    return cursor_;
  }
  const std::uint64_t top = heap_.front();
  if (in_turn && Entry(PlaceOf(Stage::kInTurn, cursor_), cursor_) < top) return cursor_;
  return static_cast<std::uint32_t>(top);
}

const ComparedPair* QuestionOrder::Next() {
  const std::optional<std::uint32_t> question = Current();
  return question ? &PairOf(*question) : nullptr;
}

void QuestionOrder::Move(std::uint32_t question, Stage stage, std::uint32_t order) {
  Place& place = places_[question];
  if (StageOf(place) == Stage::kAnswered) ++unanswered_;
  if (stage == Stage::kAnswered) --unanswered_;
  place = PlaceOf(stage, order);
  if (stage == Stage::kAnswered || stage == Stage::kLeft) return;
  // In turn again at or past the cursor, the first order holds it.
  if (stage == Stage::kInTurn && question >= cursor_) return;
  heap_.push_back(Entry(place, question));
  std::push_heap(heap_.begin(), heap_.end(), std::greater<>());
}

void QuestionOrder::Answered(bool same_person, bool skipped) {
  const std::optional<std::uint32_t> asked = Current();
  if (!asked) return;
  const std::uint32_t question = *asked;
  const bool skipped_before =
      std::find(skipped_.begin(), skipped_.end(), question) != skipped_.end();
  steps_.push_back(
      {question, same_person && !skipped, skipped, skipped && !skipped_before, changes_.size()});
  changes_.push_back({question, places_[question]});
  if (skipped) {
    // Skipped again: left for another review.
    if (skipped_before) {
      Move(question, Stage::kLeft, 0);
    } else {
      skipped_.push_back(question);
      Move(question, Stage::kWaiting, waiting_order_++);
    }
    return;
  }
  Move(question, Stage::kAnswered, 0);
  if (same_person) OfferGroupOf(question);
}

// The group the pair judged the same now belongs to, 1 for each of its
// users: the list's groups of its two users, and the users joined to them
// by the answers "same" in force.
std::vector<std::uint8_t> QuestionOrder::GroupAfterSame(std::uint32_t question) const {
  const Groups& groups = storage_.groups;
  std::vector<std::uint8_t> in(groups.group_of.size(), 0);
  const auto add = [&](std::uint16_t user) {
    in[user] = 1;
    const std::uint32_t group = groups.group_of[user];
    if (group == 0) return;
    for (std::uint32_t n = member_from_[group - 1]; n < member_from_[group]; ++n)
      in[members_[n]] = 1;
  };
  add(PairOf(question).a);
  add(PairOf(question).b);
  for (bool grew = true; grew;) {
    grew = false;
    for (const Step& step : steps_) {
      const ComparedPair& pair = PairOf(step.question);
      if (!step.same_person || in[pair.a] == in[pair.b]) continue;
      add(in[pair.a] != 0 ? pair.b : pair.a);
      grew = true;
    }
  }
  return in;
}

// The group's pairs are found by a pass over the questions, a few
// milliseconds for a million, so that no index of them by user is held.
void QuestionOrder::OfferGroupOf(std::uint32_t question) {
  if (member_from_.empty()) IndexMembers();
  const std::vector<std::uint8_t> in = GroupAfterSame(question);
  for (std::uint32_t other = 0; other < questions_.size(); ++other) {
    const ComparedPair& pair = PairOf(other);
    if (in[pair.a] == 0 || in[pair.b] == 0 || StageOf(places_[other]) != Stage::kInTurn) continue;
    changes_.push_back({other, places_[other]});
    if (Offered(ProbabilityOf(other))) {
      Move(other, Stage::kOffered, other);
    } else {
      Move(other, Stage::kWaiting, waiting_order_++);
    }
  }
}

std::optional<QuestionOrder::LastAnswer> QuestionOrder::Last() const {
  if (steps_.empty()) return std::nullopt;
  const Step& step = steps_.back();
  return LastAnswer{&PairOf(step.question), step.same_person, step.skipped};
}

const ComparedPair* QuestionOrder::TakeBack() {
  if (steps_.empty()) return nullptr;
  const Step step = steps_.back();
  steps_.pop_back();
  for (std::size_t n = changes_.size(); n-- > step.changes_from;)
    Move(changes_[n].question, StageOf(changes_[n].before),
         changes_[n].before & ((1u << kOrderBits) - 1));
  changes_.resize(step.changes_from);
  if (step.first_skip) std::erase(skipped_, step.question);
  Move(step.question, Stage::kTakenBack, taken_back_order_--);
  return &PairOf(step.question);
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
