/*
 * Runs a review from start to end: takes hold of the verdicts file, finds the pairs still open,
 * asks about them one by one and appends each verdict as it is given. VerdictJournal owns the
 * file's handle and length, Answers hides whether a terminal or a script replies, and Review ties
 * them together. An answer flows from Answers::Ask through VerdictOn, which adds the fingerprint,
 * to VerdictJournal::Append, and is counted only then. A failure on the journal ends the process
 * at the point where it happens, so the steps after it may take its success for granted.
 */
#include "pairs/review_mode.h"

#include <optional>
#include <string>
#include <utility>

#include "pairs/pair_session.h"
#include "pairs/questions.h"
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
  // The translated number serves twice: the message shows it and the process exits with it.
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
      VerdictsStop(" is a link, has other names, is another user's or is no file: not reviewed",
                   kErrAccessDenied);
    case Journal::Outcome::kTooLarge:
      VerdictsStop(" holds more than 16 MiB: not reviewed", kInvalidDataExitCode);
    case Journal::Outcome::kFailed:
      JournalStop(": cannot be opened", journal.error);
    case Journal::Outcome::kUnread: {
      // The one failure here that came from reading, so it is translated as a read error and does
      // not go through JournalStop, which translates write errors.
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
  // The order matters. The file is held before its bytes are judged, and a malformed one ends the
  // run in CheckedVerdicts before anything in it is changed. The torn line goes before the size is
  // tested: if the header itself was torn, the cut is at 0, size_ becomes 0, and the header is
  // written afresh as for a new file.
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
    // The clock is read for each verdict, so a review that runs past midnight UTC dates its later
    // lines with the new day.
    const CalendarDate today = SplitDayNumber(DayOfUnixTime(os::Os().now()));
    AppendLine(VerdictLine(verdict, today),
               ": the verdict on records " + std::to_string(verdict.record_1) + " and " +
                   std::to_string(verdict.record_2) + " cannot be written",
               ": the verdicts before it are kept");
  }

  // Review calls this itself, so that an error on closing is reported like any other and not lost.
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
    // Set only once the cut is synced. The next append starts from this length; with the old one
    // it would start past the new end of the file.
    size_ = verdicts_.torn_at;
  }

  void AppendLine(const std::string& line, std::string_view failure, std::string_view kept) {
    if (const int error = AppendDurably(handle_, size_, line); error != 0)
      JournalStop(failure, error, kept);
    // Keeps size_ equal to the file's length, which the next append is given. A failed append does
    // not get here, as JournalStop ends the process.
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
  // Decided once: the whole review is answered either by keys or by lines.
  Answers() : script_(!os::Os().is_terminal(os::kStdIn)) {}

  // Shows the question (`explained`, the pair as the list shows it) and
  // waits for its answer.
  Answer Ask(const ComparedPair& pair, std::string_view explained) {
    if (script_) return AskScript(pair, explained);
    ScreenLines().Add(explained).Add("Same person? y yes, n no, s skip, q quit: ").Show();
    for (;;) {
      const int key = ReadKey();
      // A negative key means no more input, which counts as quitting. The line end closes the
      // prompt, which is still open on the screen.
      if (key < 0) {
        ScreenLines().EndLine().Show();
        return Answer::kQuit;
      }
      const char typed[1] = {static_cast<char>(key)};
      // A key that is no answer is passed over without a word, and the loop waits for the next one
      // under the same prompt.
      if (const std::optional<Answer> answer = AnswerOf({typed, 1})) {
        ScreenLines().EndLine({typed, 1}).EndLine().Show();
        return *answer;
      }
    }
  }

 private:
  Answer AskScript(const ComparedPair& pair, std::string_view explained) {
    // User indexes start at 0, record numbers at 1: users 11 and 4710 are written as 12 and 4711.
    const std::string records = std::to_string(pair.a + 1u) + "\t" + std::to_string(pair.b + 1u);
    ScreenLines().EndLine(records).Add(explained).Show();
    for (;;) {
      const std::optional<std::string> line = lines_.Next();
      // Next gives no line both at the end of the input and for a line that is too long, so the
      // second case must be ruled out before the first is taken for a quit.
      if (!line && lines_.too_long()) AnswerTooLongStop();
      if (!line) return Answer::kQuit;
      if (const std::optional<Answer> answer = AnswerOf(*line)) return *answer;
      // Its control codes shown as text: a script's junk must not act on
      // the terminal that shows standard error.
      ErrorLine("twinsift: the answer '" + ShownAsText(*line) +
                "' is none of y, n, s and q: asked again");
      // The numbers are written again, without the explanation, so that a script finds a record
      // line before each answer it has to give.
      ScreenLines().EndLine(records).Show();
    }
  }

  bool script_;
  InputLines lines_;
};

struct Tally {
  std::uint64_t same = 0;
  std::uint64_t different = 0;
  std::uint64_t skipped = 0;
  std::uint64_t not_asked = 0;
};

// "N " and the words for one or for more.
ScreenLines& AddCount(ScreenLines& screen, std::uint64_t count, std::string_view one,
                      std::string_view more) {
  return screen.Add(std::to_string(count)).Add(" ").Add(count == 1 ? one : more);
}

void ShowHead(const char* user_file_name, std::size_t questions, const VerdictCounts& verdicts) {
  ScreenLines screen;
  screen.Add("Review of ").Add(user_file_name).Add(": ");
  AddCount(screen, questions, "pair", "pairs")
      .EndLine(" to judge, the nearest the threshold first.");
  screen.Add("Each answer is kept in ").Add(kVerdictsFileName).EndLine(" at once.");
  if (verdicts.stale > 0) {
    AddCount(screen, verdicts.stale, "verdict no longer matches its",
             "verdicts no longer match their")
        .EndLine(" records: left out.");
  }
  if (verdicts.legacy > 0) {
    AddCount(screen, verdicts.legacy, "verdict", "verdicts")
        .EndLine(" of the last release, whose short fingerprint proves nothing: asked again.");
  }
  screen.EndLine().Show();
}

void ShowTally(const Tally& tally) {
  ScreenLines screen;
  screen.Add("Kept in ").Add(kVerdictsFileName).Add(": ");
  AddCount(screen, tally.same, "pair judged one person", "pairs judged one person")
      .Add(", ")
      .Add(std::to_string(tally.different))
      .EndLine(" judged two people.")
      .Add(std::to_string(tally.skipped))
      .Add(" skipped, ")
      .Add(std::to_string(tally.not_asked))
      .EndLine(" not asked.")
      .Show();
}

// The operator's verdict on users `pair.a` and `pair.b` as they are now.
Verdict VerdictOn(const PairsModeStorage& storage, const ComparedPair& pair, Answer answer) {
  // To be called only for a yes or a no: whatever is not kSame becomes kDifferent, so a skip or a
  // quit passed in would be kept as a verdict. Review turns both away beforehand.
  return {static_cast<std::uint16_t>(pair.a + 1), static_cast<std::uint16_t>(pair.b + 1),
          answer == Answer::kSame ? Judged::kSame : Judged::kDifferent,
          Fingerprint(UserAsJudged(storage, pair.a), UserAsJudged(storage, pair.b))};
}

void Review(const char* user_file_name, UserFile& file, PairsModeStorage& storage) {
  // The journal comes first: if it is held elsewhere or does not read, the run ends before the
  // user file is read and pairs are compared.
  VerdictJournal journal;
  ReadPairUsers(user_file_name, file, storage);
  // The old verdicts must be in the list before the pairs are searched and the questions drawn
  // from it, since pairs already judged are not to come up again.
  const VerdictCounts verdicts = ApplyVerdictFile(journal.verdicts(), storage);
  PairListStorage& list = storage.list;
  FindPairs(list);
  const std::vector<ComparedPair> questions = ReviewQuestions(list);
  const PairText text{{storage.shown.data(), list.user_count()},
                      {os::Os().screen_takes_utf8(), os::kScreenLineEnd}};
  ShowHead(user_file_name, questions.size(), verdicts);
  Answers answers;
  Tally tally;
  // Counts the questions answered or skipped. A quit leaves it at the open question, which so
  // counts as not asked: with 10 questions and a quit at the third, asked is 2 and not_asked 8.
  std::size_t asked = 0;
  for (; asked < questions.size(); ++asked) {
    const ComparedPair& pair = questions[asked];
    std::string explained;
    AppendPair(explained, asked + 1, Listed(list, pair), text);
    const Answer answer = answers.Ask(pair, explained);
    if (answer == Answer::kQuit) break;
    if (answer == Answer::kSkip) {
      ++tally.skipped;
      continue;
    }
    // Appended before it is counted and before the next question is shown, so the tally holds no
    // verdict that is not in the file.
    journal.Append(VerdictOn(storage, pair, answer));
    ++(answer == Answer::kSame ? tally.same : tally.different);
  }
  tally.not_asked = questions.size() - asked;
  // Closed before the tally is shown, because the tally says the verdicts are kept, and a failed
  // close ends the run without it.
  journal.Close();
  ShowTally(tally);
}

}  // namespace

void ReviewPairs(const char* user_file_name, UserFile& file) {
  WithPairStorage(user_file_name,
                  [&](PairsModeStorage& storage) { Review(user_file_name, file, storage); });
}

}  // namespace twinsift
