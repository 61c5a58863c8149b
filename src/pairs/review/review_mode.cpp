#include "pairs/review/review_mode.h"

#include <optional>
#include <string>
#include <utility>

#include "pairs/list/pair_session.h"
#include "pairs/review/questions.h"
#include "pairs/review/verdict_file.h"
#include "runtime/console.h"
#include "runtime/error_numbers.h"
#include "runtime/os.h"
#include "runtime/own_file.h"
#include "util/text.h"

namespace twinsift {
namespace {

// What failed, the error's number, and what that means for the file.
[[noreturn]] void JournalStop(std::string_view what, int platform_error,
                              std::string_view kept = {}) {
  const int number = DosErrorNumber(platform_error, IoDirection::kWrite);
  VerdictsStop(std::string(what) + " (error " + std::to_string(number) + ")" + std::string(kept),
               number);
}

// TWINSIFT.REV held for this review, or the stop that says why not.
Journal HeldJournal() {
  Journal journal = OpenJournal(kVerdictsFileName, kMostVerdictBytes);
  switch (journal.outcome) {
    case Journal::Outcome::kInUse:
      VerdictsStop(" is held by another review: not reviewed", kErrAccessDenied);
    case Journal::Outcome::kRefused:
      VerdictsStop(RefusalWords(journal.refusal) + ": not reviewed", kErrAccessDenied);
    case Journal::Outcome::kTooLarge:
      VerdictsStop(" holds more than 16 MiB: not reviewed", kInvalidDataExitCode);
    case Journal::Outcome::kFailed:
      JournalStop(": cannot be opened", journal.error);
    case Journal::Outcome::kUnread: {
      const int number = DosErrorNumber(journal.error, IoDirection::kRead);
      VerdictsStop(": cannot be read (error " + std::to_string(number) + ")", number);
    }
    case Journal::Outcome::kOpen:
      break;
  }
  return journal;
}

// TWINSIFT.REV, held for the review: whole lines only, each on the disk
// once it is appended.
class VerdictJournal {
 public:
  VerdictJournal() {
    const Journal journal = HeldJournal();
    handle_ = journal.handle;
    verdicts_ = CheckedVerdicts(journal.bytes, "cut off");
    size_ = journal.bytes.size();
    if (verdicts_.torn_line != 0) CutTornLine();
    if (size_ == 0) {
      // A new journal: its header, and its name in the directory, are on
      // the disk before the first question, so that no answer is kept in
      // a file a power cut could take away.
      AppendLine(std::string(kVerdictsHeader) + "\n", ": the header cannot be written", {});
      if (const int error = os::Os().sync_directory(); error != 0)
        JournalStop(": its directory cannot be synced", error);
    }
  }
  VerdictJournal(const VerdictJournal&) = delete;
  VerdictJournal& operator=(const VerdictJournal&) = delete;

  const VerdictFile& verdicts() const { return verdicts_; }

  void Append(const Verdict& verdict) {
    const CalendarDate today = SplitDayNumber(DayOfUnixTime(os::Os().now()));
    AppendLine(VerdictLine(verdict, today),
               ": the verdict on records " + std::to_string(verdict.record_1) + " and " +
                   std::to_string(verdict.record_2) + " cannot be written",
               ": the verdicts before it are kept");
  }

  void Close() {
    if (const int error = os::Os().close(handle_); error != 0)
      JournalStop(": cannot be closed", error);
  }

 private:
  void CutTornLine() {
    const os::Calls& calls = os::Os();
    if (const int error = calls.cut(handle_, verdicts_.torn_at); error != 0)
      JournalStop(": its torn line cannot be cut off", error);
    if (const int error = calls.sync(handle_); error != 0)
      JournalStop(": its torn line cannot be cut off", error);
    size_ = verdicts_.torn_at;
  }

  void AppendLine(const std::string& line, std::string_view failure, std::string_view kept) {
    if (const int error = AppendDurably(handle_, size_, line); error != 0)
      JournalStop(failure, error, kept);
    size_ += line.size();
  }

  os::Handle handle_ = os::kNoChannel;
  std::uint64_t size_ = 0;
  VerdictFile verdicts_;
};

// An answer line past InputLines::kMostLine is no answer a script means:
// the input is not a list of answers (`< /dev/zero`).
[[noreturn]] void AnswerTooLongStop() {
  ErrorLine("twinsift: an answer runs past " + std::to_string(InputLines::kMostLine) +
            " bytes without a line end: not reviewed further, the verdicts before it kept");
  os::End(kInvalidDataExitCode);
}

// The operator's answers: a key on a terminal, a line from a script.
class Answers {
 public:
  Answers() : script_(!os::Os().is_terminal(os::kStdIn)) {}

  // Shows the question (`explained`, the pair as the list shows it) and
  // waits for its answer.
  Answer Ask(const ComparedPair& pair, std::string_view explained) {
    if (script_) return AskScript(pair, explained);
    ScreenLines().Add(explained).Add(kPrompt).Show();
    for (;;) {
      const int key = ReadKey();
      if (key < 0) {
        ScreenLines().EndLine().Show();
        return Answer::kQuit;
      }
      const char typed[1] = {static_cast<char>(key)};
      if (const std::optional<Answer> answer = AnswerOf({typed, 1})) {
        ScreenLines().EndLine({typed, 1}).EndLine().Show();
        return *answer;
      }
    }
  }

 private:
  static constexpr std::string_view kPrompt = "Same person? y yes, n no, s skip, u undo, q quit: ";

  Answer AskScript(const ComparedPair& pair, std::string_view explained) {
    const std::string records = std::to_string(pair.a + 1u) + "\t" + std::to_string(pair.b + 1u);
    ScreenLines().EndLine(records).Add(explained).Show();
    for (;;) {
      const std::optional<std::string> line = lines_.Next();
      if (!line && lines_.too_long()) AnswerTooLongStop();
      if (!line) return Answer::kQuit;
      if (const std::optional<Answer> answer = AnswerOf(*line)) return *answer;
      // Its control codes shown as text: a script's junk must not act on
      // the terminal that shows standard error.
      ErrorLine("twinsift: the answer '" + ShownAsText(*line) +
                "' is none of y, n, s, u and q: asked again");
      ScreenLines().EndLine(records).Show();
    }
  }

  bool script_;
  InputLines lines_;
};

// What this review did, and what the journal holds.
struct Tally {
  std::uint64_t same = 0;
  std::uint64_t different = 0;
  std::uint64_t skipped = 0;
  std::uint64_t taken_back = 0;
  // The verdicts of earlier reviews that still match their records.
  std::uint64_t earlier_same = 0;
  std::uint64_t earlier_different = 0;

  std::uint64_t answered() const { return same + different + skipped; }
  std::uint64_t earlier() const { return earlier_same + earlier_different; }

  // The closing lines, with `not_asked` questions left.
  std::string Closing(std::uint64_t not_asked) const {
    const std::string end(os::kScreenLineEnd);
    return "This review: " + Counted(same, "pair judged one person", "pairs judged one person") +
           ", " + std::to_string(different) + " judged two people, " + std::to_string(skipped) +
           " skipped;" + end + Counted(taken_back, "answer", "answers") + " taken back; " +
           std::to_string(not_asked) + " left to judge." + end + std::string(kVerdictsFileName) +
           " holds " + Counted(earlier() + same + different, "verdict", "verdicts") +
           " that match their records:" + end + std::to_string(earlier_same + same) +
           " one person, " + std::to_string(earlier_different + different) + " two people." + end;
  }

  // A question's second line.
  std::string SoFar() const {
    return "So far: " + std::to_string(same) + " same, " + std::to_string(different) +
           " different, " + std::to_string(skipped) + " skipped.";
  }
};

void ShowHead(const char* user_file_name, std::size_t questions, MilliBits threshold,
              const Tally& tally, const VerdictCounts& verdicts) {
  ScreenLines screen;
  screen.Add("Review of ").Add(user_file_name).Add(": ");
  screen.Add(Counted(questions, "pair", "pairs"))
      .EndLine(" to judge, the least certain first.")
      .Add("A pair is listed at or above the threshold of ")
      .Add(Bits(threshold))
      .EndLine(" bits, or once judged one")
      .Add("person. Each answer is kept in ")
      .Add(kVerdictsFileName)
      .EndLine(" at once; u takes the last back.");
  if (tally.earlier() > 0) {
    screen.Add(Counted(tally.earlier(), "verdict", "verdicts"))
        .Add(" of earlier reviews still ")
        .EndLine(tally.earlier() == 1 ? "holds." : "hold.");
  }
  if (verdicts.stale > 0) {
    screen
        .Add(Counted(verdicts.stale, "verdict no longer matches its",
                     "verdicts no longer match their"))
        .EndLine(" records: left out.");
  }
  if (verdicts.legacy > 0) {
    screen.Add(Counted(verdicts.legacy, "verdict", "verdicts"))
        .EndLine(" of the last release, whose short fingerprint proves nothing: asked again.");
  }
  screen.EndLine().Show();
}

// The verdict on users `pair.a` and `pair.b` as they are now: `judged`
// kNot takes an earlier one back.
Verdict VerdictOn(const PairsModeStorage& storage, const ComparedPair& pair, Judged judged) {
  return {static_cast<std::uint16_t>(pair.a + 1), static_cast<std::uint16_t>(pair.b + 1), judged,
          Fingerprint(UserAsJudged(storage, pair.a), UserAsJudged(storage, pair.b))};
}

// What the operator is shown of a question: its place, the threshold and
// the counts so far, the pair as the list shows it, and the rules behind
// its marked weights in words.
std::string Explained(const PairListStorage& list, const ComparedPair& pair, std::uint64_t place,
                      std::uint64_t of, const Tally& tally, const PairText& text) {
  const std::string end(text.style.line_end);
  std::string out = "Question " + std::to_string(place) + " of " + std::to_string(of) +
                    ", threshold " + Bits(list.threshold()) + " bits." + end + tally.SoFar() + end;
  const ListedPair listed = Listed(list, pair);
  AppendPair(out, place, listed, text);
  if (listed.weights.rules != 0) {
    AppendRuleKey(out, listed.weights.rules, text.style);
    out += end;
  }
  return out;
}

// Takes back the review's last answer in force, in the order, the counts
// and, for a verdict, the journal.
void TakeBackLast(const PairsModeStorage& storage, QuestionOrder& order, VerdictJournal& journal,
                  Tally& tally) {
  const std::optional<QuestionOrder::LastAnswer> last = order.Last();
  if (!last) {
    ScreenLines().EndLine("No answer of this review to take back.").EndLine().Show();
    return;
  }
  order.TakeBack();
  ++tally.taken_back;
  if (last->skipped) {
    --tally.skipped;
    return;
  }
  journal.Append(VerdictOn(storage, *last->pair, Judged::kNot));
  --(last->same_person ? tally.same : tally.different);
}

void Review(const char* user_file_name, UserFile& file, PairsModeStorage& storage) {
  VerdictJournal journal;
  ReadPairUsers(user_file_name, file, storage);
  const VerdictCounts verdicts = ApplyVerdictFile(journal.verdicts(), storage);
  PairListStorage& list = storage.list;
  FindPairs(list);
  Tally tally;
  for (const JudgedPair& judged : list.judged)
    ++(judged.judged == Judged::kSame ? tally.earlier_same : tally.earlier_different);
  QuestionOrder order(list, ReviewQuestions(list));
  const PairText text{{storage.shown.data(), list.user_count()},
                      {os::Os().screen_takes_utf8(), os::kScreenLineEnd}};
  ShowHead(user_file_name, order.unanswered(), list.threshold(), tally, verdicts);
  std::string closing = tally.Closing(order.unanswered());
  const BreakFarewell farewell(&closing);
  Answers answers;
  while (const ComparedPair* pair = order.Next()) {
    const std::uint64_t place = tally.earlier() + tally.answered() + 1;
    const std::string explained =
        Explained(list, *pair, place, place + order.unanswered() - 1, tally, text);
    const Answer answer = answers.Ask(*pair, explained);
    if (answer == Answer::kQuit) break;
    if (answer == Answer::kUndo) {
      TakeBackLast(storage, order, journal, tally);
    } else {
      if (answer != Answer::kSkip) {
        journal.Append(VerdictOn(storage, *pair,
                                 answer == Answer::kSame ? Judged::kSame : Judged::kDifferent));
      }
      ++(answer == Answer::kSame        ? tally.same
         : answer == Answer::kDifferent ? tally.different
                                        : tally.skipped);
      order.Answered(answer == Answer::kSame, answer == Answer::kSkip);
    }
    closing = tally.Closing(order.unanswered());
  }
  journal.Close();
  ScreenLines().Add(closing).Show();
}

}  // namespace

void ReviewPairs(const char* user_file_name, UserFile& file) {
  WithPairStorage(user_file_name,
                  [&](PairsModeStorage& storage) { Review(user_file_name, file, storage); });
}

}  // namespace twinsift
