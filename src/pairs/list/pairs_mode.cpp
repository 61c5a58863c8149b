/*
 * Produces the list of user pairs that may be one person registered twice, as text or as
 * tab-separated lines. ListPairs obtains the storage and the rest runs inside its callback:
 * ComparePairs reads the users, settles the focus user, applies the verdicts, has the pairs found
 * and fills a summary, which WritePairs puts around the pairs themselves. The threshold, floor and
 * counts are read from the list only after FindPairs has run.
 */
#include "pairs/list/pairs_mode.h"

#include <string>

#include "checks/user_pass.h"
#include "pairs/list/pair_session.h"
#include "runtime/console.h"
#include "runtime/error_numbers.h"
#include "runtime/os.h"

namespace twinsift {
namespace {

// The counts of the focus user's pairs, by status.
ListCounts CountFocus(const std::vector<ListedPair>& pairs) {
  ListCounts counts;
  for (const ListedPair& pair : pairs) {
    // The nested conditionals yield a reference to one counter, which the increment then changes;
    // a status other than the three named counts as below.
    ++(pair.status == PairStatus::kAbove       ? counts.above
       : pair.status == PairStatus::kImplied   ? counts.implied
       : pair.status == PairStatus::kConfirmed ? counts.confirmed
                                               : counts.below);
  }
  return counts;
}

// Carries what must survive from one pair to the next: the rank that each append returns for the
// following call, and the union of the rules met, which the closing lines need. It keeps
// references only, so the request, text and output must outlive it.
class PairWriter {
 public:
  PairWriter(const PairRequest& request, const PairText& text, ListOutput& out)
      : request_(request), text_(text), out_(out) {}

  void Write(const ListedPair& pair) {
    rules_ |= pair.weights.rules;
    if (request_.form == PairForm::kText) {
      rank_ = AppendPair(out_.text(), rank_, pair, text_);
    } else {
      rank_ = AppendTsvPair(out_.text(), rank_, pair, text_);
    }
    out_.WriteDue();
  }
  std::uint8_t rules() const { return rules_; }

 private:
  const PairRequest& request_;
  const PairText& text_;
  ListOutput& out_;
  std::size_t rank_ = 1;
  std::uint8_t rules_ = 0;
};

// Takes the summary by value because it is changed here: a focus user's counts replace those of
// the whole list before the head is written, and rules_shown is known only once the last pair is
// out.
void WritePairs(const PairRequest& request, const PairsModeStorage& storage, ListSummary summary,
                ListOutput& out) {
  const PairListStorage& list = storage.list;
  LineCache cache;
  const PairText text{
      {storage.shown.data(), list.user_count()},
      {request.form == PairForm::kTabSeparated || os::Os().screen_takes_utf8(), os::kScreenLineEnd},
      &cache};
  std::vector<ListedPair> focus;
  if (list.focus) {
    focus = FocusPairs(list);
    summary.counts = CountFocus(focus);
  }
  if (request.form == PairForm::kText) {
    AppendListHead(out.text(), summary, text.style);
  } else {
    AppendTsvHeader(out.text(), text.style);
  }
  PairWriter writer(request, text, out);
  if (list.focus) {
    for (const ListedPair& pair : focus)
      writer.Write(pair);
  } else {
    ForEachListedPair(list, request.below, [&](const ListedPair& pair) { writer.Write(pair); });
  }
  summary.rules_shown = writer.rules();
  if (request.form == PairForm::kText) AppendLastLines(out.text(), summary, text);
  out.Finish();
}

void ComparePairs(const char* user_file_name, UserFile& file, const PairRequest& request,
                  VerdictsApplier apply_verdicts, PairsModeStorage& storage) {
  const std::uint64_t users_in_file = ReadPairUsers(user_file_name, file, storage);
  PairListStorage& list = storage.list;
  if (request.user && *request.user > list.user_count()) {
    ErrorLine("twinsift: --user=" + std::to_string(*request.user) + ": " + user_file_name +
              " holds " + std::to_string(list.user_count()) + " users");
    os::End(kUsageExitCode);
  }
  // The argument counts users from 1 and the list from 0: with 5 users held, 5 becomes index 4,
  // and 6 is refused above.
  if (request.user) list.focus = static_cast<std::uint16_t>(*request.user - 1);
  std::string unread;
  const VerdictCounts verdicts = apply_verdicts(storage, unread);
  // A script reading the TSV list sees no head: it is told on standard error.
  if (!unread.empty() && request.form == PairForm::kTabSeparated) ErrorLine("twinsift: " + unread);
  ListOutput out;
  // Said on standard error too, since a script may read only the list.
  out.SetNotice(UsersLeftOutNotice(user_file_name, users_in_file, kMostUsers, "compared"));
  FindPairs(list);
  ListSummary summary;
  summary.threshold = list.threshold();
  summary.floor = list.floor();
  // Rounds 4096ths to the nearest whole pair: 6144, one and a half pairs, gives 2, and 6143 gives
  // 1.
  summary.twin_pairs = (list.model.twin_pairs + 2048) / 4096;
  summary.verdicts = verdicts;
  summary.counts = CountListed(list);
  summary.below_shown = request.below;
  summary.left_out = list.candidates.left_out;
  summary.users = list.user_count();
  summary.users_left_out = users_in_file - list.user_count();
  summary.common_values = list.candidates.common_values;
  summary.awaiting = CountAwaiting(list);
  summary.verdicts_unread = std::move(unread);
  if (request.user) summary.focus = request.user;
  WritePairs(request, storage, summary, out);
}

}  // namespace

void ListPairs(const char* user_file_name, UserFile& file, const PairRequest& request,
               VerdictsApplier apply_verdicts) {
  WithPairStorage(user_file_name, [&](PairsModeStorage& storage) {
    ComparePairs(user_file_name, file, request, apply_verdicts, storage);
  });
}

}  // namespace twinsift
