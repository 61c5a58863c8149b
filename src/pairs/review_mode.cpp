#include "pairs/review_mode.h"

#include <optional>
#include <string>
#include <utility>

#include "pairs/pair_session.h"
#include "pairs/questions.h"
#include "runtime/console.h"
#include "runtime/error_numbers.h"
#include "runtime/own_file.h"
#include "runtime/os.h"

namespace twinsift {
namespace {

// What failed, the error's number, and what that means for the file.
[[noreturn]] void JournalStop(std::string_view what, int platform_error,
                              std::string_view kept = {}) {
  const int number = DosErrorNumber(platform_error, IoDirection::kWrite);
  VerdictsStop(std::string(what) + " (error " + std::to_string(number) + ")" + std::string(kept),
               number);
}

// TWINSIFT.REV, held for the review: whole lines only, each on the disk
// once it is appended.
class VerdictJournal {
 public:
  VerdictJournal() {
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
      case Journal::Outcome::kOpen:
        break;
    }
    handle_ = journal.handle;
    verdicts_ = CheckedVerdicts(journal.bytes, "cut off");
    size_ = journal.bytes.size();
    if (verdicts_.torn_line != 0) CutTornLine();
    if (size_ == 0) AppendLine(std::string(kVerdictsHeader) + "\n", ": the header cannot be written", {});
  }
  VerdictJournal(const VerdictJournal&) = delete;
  VerdictJournal& operator=(const VerdictJournal&) = delete;

  const VerdictFile& verdicts() const { return verdicts_; }

  void Append(const Verdict& verdict) {
    const os::LocalDate today = os::Os().today();
    const CalendarDate date{static_cast<std::int16_t>(today.day),
                            static_cast<std::int16_t>(today.month),
                            static_cast<std::int16_t>(today.year)};
    AppendLine(VerdictLine(verdict, date),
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

void ShowText(std::string_view text) {
  ScreenLines().Add(text).Show();
}

// The operator's answers: a key on a terminal, a line from a script.
class Answers {
 public:
  Answers() : script_(!os::Os().is_terminal(os::kStdIn)) {}

  // Shows the question (`explained`, the pair as the list shows it) and
  // waits for its answer.
  Answer Ask(const ComparedPair& pair, const std::string& explained) {
    if (script_) return AskScript(pair, explained);
    ShowText(explained + "Same person? y yes, n no, s skip, q quit: ");
    for (;;) {
      const int key = ReadKey();
      if (key < 0) {
        ShowText(os::kScreenLineEnd);
        return Answer::kQuit;
      }
      if (const std::optional<Answer> answer = AnswerOf(std::string(1, static_cast<char>(key)))) {
        ShowText(std::string(1, static_cast<char>(key)) + std::string(os::kScreenLineEnd) +
                 std::string(os::kScreenLineEnd));
        return *answer;
      }
    }
  }

 private:
  Answer AskScript(const ComparedPair& pair, const std::string& explained) {
    const std::string records = std::to_string(pair.a + 1u) + "\t" + std::to_string(pair.b + 1u) +
                                std::string(os::kScreenLineEnd);
    ShowText(records + explained);
    for (;;) {
      const std::optional<std::string> line = lines_.Next();
      if (!line) return Answer::kQuit;
      if (const std::optional<Answer> answer = AnswerOf(*line)) return *answer;
      ErrorLine("twinsift: the answer '" + *line + "' is none of y, n, s and q: asked again");
      ShowText(records);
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

std::string Counted(std::uint64_t count, std::string_view one, std::string_view more) {
  return std::to_string(count) + " " + std::string(count == 1 ? one : more);
}

void ShowHead(const char* user_file_name, std::size_t questions, const VerdictCounts& verdicts) {
  const std::string_view end = os::kScreenLineEnd;
  std::string head = "Review of " + std::string(user_file_name) + ": " +
                     Counted(questions, "pair", "pairs") +
                     " to judge, the nearest the threshold first." + std::string(end);
  head += "Each answer is kept in " + std::string(kVerdictsFileName) + " at once." +
          std::string(end);
  if (verdicts.stale > 0) {
    head += Counted(verdicts.stale, "verdict no longer matches its", "verdicts no longer match their") +
            " records: left out." + std::string(end);
  }
  ShowText(head + std::string(end));
}

void ShowTally(const Tally& tally) {
  const std::string end(os::kScreenLineEnd);
  ShowText("Kept in " + std::string(kVerdictsFileName) + ": " +
           Counted(tally.same, "pair judged one person", "pairs judged one person") + ", " +
           std::to_string(tally.different) + " judged two people." + end +
           std::to_string(tally.skipped) + " skipped, " + std::to_string(tally.not_asked) +
           " not asked." + end);
}

void Review(const char* user_file_name, UserFile& file, PairsModeStorage& storage) {
  VerdictJournal journal;
  ReadPairUsers(user_file_name, file, storage);
  const VerdictCounts verdicts = ApplyVerdictFile(journal.verdicts(), storage);
  PairListStorage& list = storage.list;
  FindPairs(list);
  const std::vector<ComparedPair> questions = ReviewQuestions(list);
  const PairText text{{storage.shown.data(), list.user_count()},
                      {os::Os().screen_takes_utf8(), os::kScreenLineEnd}};
  ShowHead(user_file_name, questions.size(), verdicts);
  Answers answers;
  Tally tally;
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
    const Judged judged = answer == Answer::kSame ? Judged::kSame : Judged::kDifferent;
    journal.Append({static_cast<std::uint16_t>(pair.a + 1), static_cast<std::uint16_t>(pair.b + 1),
                    judged,
                    Fingerprint(UserAsJudged(storage, pair.a), UserAsJudged(storage, pair.b))});
    ++(judged == Judged::kSame ? tally.same : tally.different);
  }
  tally.not_asked = questions.size() - asked;
  journal.Close();
  ShowTally(tally);
}

}  // namespace

void ReviewPairs(const char* user_file_name, UserFile& file) {
  WithPairStorage(user_file_name,
                  [&](PairsModeStorage& storage) { Review(user_file_name, file, storage); });
}

}  // namespace twinsift
