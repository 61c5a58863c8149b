/*
 * Runs the pair list from start to end: reads the users, applies the verdicts that still fit them,
 * finds the pairs and writes them as text or tab-separated lines. One PairsModeStorage carries the
 * data through all the steps, and its list and `shown` are indexed alike. The focus user and the
 * verdicts go into the list before FindPairs, and the summary is taken from the list after it. Bad
 * input ends the run with a message and an exit code before output begins.
 */
#include "pairs/pairs_mode.h"

#include <memory>
#include <new>
#include <string>

#include "app/user_pass.h"
#include "pairs/verdicts.h"
#include "runtime/error_numbers.h"
#include "runtime/own_file.h"
#include "runtime/console.h"
#include "runtime/os.h"

namespace twinsift {
namespace {

// The exit code of a --pairs run that cannot get the storage for its
// users: the system's own number for too little memory.
constexpr int kNoMemoryExitCode = 8;
// The operator's verdicts, beside the report, and the exit code for a
// file of them that does not read: the system's number for invalid data.
constexpr char kVerdictsFileName[] = "TWINSIFT.REV";
constexpr int kInvalidDataExitCode = 13;
constexpr std::size_t kMostVerdictBytes = std::size_t{16} << 20;

// Returns the whole records after record 0.
std::uint64_t ReadUsers(const char* user_file_name, UserFile& file, PairsModeStorage& storage) {
  return PassOverUsers(file, user_file_name, kMostUsers, [&](RecordView record, std::uint16_t) {
    const UserRec user = DecodeUserRec(record);
    AddUser(storage.list, user);
    // Must stay in step with AddUser: the verdict check and the writer take index n as the same
    // user in the list and in `shown`.
    storage.shown.push_back(
        {FixedText<kNameRoom>{user.name}, FixedText<kPhoneRoom>{user.phone}, user.birthdate});
  });
}

// The counts of the focus user's pairs, by status.
ListCounts CountFocus(const std::vector<ListedPair>& pairs) {
  // Only the counters by status are raised here; `groups` stays 0, as a focus user's pairs are not
  // counted by group.
  ListCounts counts;
  for (const ListedPair& pair : pairs) {
    // The conditional chain picks one counter and the leading ++ raises it, so a pair is counted
    // once. A status not named in the chain falls to `below`.
    ++(pair.status == PairStatus::kAbove       ? counts.above
       : pair.status == PairStatus::kImplied   ? counts.implied
       : pair.status == PairStatus::kConfirmed ? counts.confirmed
                                               : counts.below);
  }
  return counts;
}

// Writes pairs one after another in the requested form, carrying the rank and the rules met from
// one call to the next. It keeps references, so the request, the text and the output must outlive
// it.
class PairWriter {
 public:
  PairWriter(const PairRequest& request, const PairText& text, ListOutput& out)
      : request_(request), text_(text), out_(out) {}

  void Write(const ListedPair& pair) {
    // Gathers the rule bits of all pairs written so far: pairs with bits 1 and 4 leave 5.
    rules_ |= pair.weights.rules;
    if (request_.form == PairForm::kText) {
      // The formatter returns the rank to go on from, so it decides how far a pair moves the
      // numbering, which starts at 1.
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

void WritePairs(const PairRequest& request, const PairsModeStorage& storage, ListSummary summary,
                ListOutput& out) {
  const PairListStorage& list = storage.list;
  // The span takes its length from the list and its data from `shown`, so both must hold the same
  // number of users. Tab-separated output sets the style's first flag whatever the screen can
  // take; only the text form asks the screen.
  const PairText text{{storage.shown.data(), list.user_count()},
                      {request.form == PairForm::kTabSeparated || os::Os().screen_takes_utf8(),
                       os::kScreenLineEnd}};
  std::vector<ListedPair> focus;
  if (list.focus) {
    focus = FocusPairs(list);
    // Replaces the counts of the whole list before the head is written, so that the summary
    // matches the rows that follow.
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
  // Known only once the last pair is written, which is why the closing lines get the rules and the
  // head cannot.
  summary.rules_shown = writer.rules();
  if (request.form == PairForm::kText) AppendLastLines(out.text(), summary, text);
  out.Finish();
}

[[noreturn]] void VerdictsStop(const std::string& why, int exit_code) {
  ErrorLine(std::string("twinsift: ") + kVerdictsFileName + why);
  os::End(exit_code);
}

// The verdicts file, if there is one; a file that is not one stops the
// run and is left as it is.
VerdictFile ReadVerdictFile() {
  const OwnFile file = ReadOwnFile(kVerdictsFileName, kMostVerdictBytes);
  switch (file.outcome) {
    case OwnFile::Outcome::kNone:
      // A missing file is no error: the empty result gives no verdicts, and the run goes on.
      return {};
    case OwnFile::Outcome::kRefused:
      // VerdictsStop does not return, so this case and the next two need no break.
      VerdictsStop(" is a link, has other names, is another user's or is no file: not read",
                   kErrAccessDenied);
    case OwnFile::Outcome::kTooLarge:
      VerdictsStop(" holds more than 16 MiB: not read", kInvalidDataExitCode);
    case OwnFile::Outcome::kFailed:
      // The number shown in the message is also the exit code.
      VerdictsStop(": cannot be read (error " +
                       std::to_string(DosErrorNumber(file.error, IoDirection::kRead)) + ")",
                   DosErrorNumber(file.error, IoDirection::kRead));
    case OwnFile::Outcome::kRead:
      break;
  }
  VerdictFile verdicts = ParseVerdicts(file.bytes);
  if (!verdicts.error.empty()) {
    VerdictsStop(", line " + std::to_string(verdicts.error_line) + ": " + verdicts.error,
                 kInvalidDataExitCode);
  }
  // Unlike a malformed line, a torn one does not end the run: the verdicts that were parsed are
  // still returned.
  if (verdicts.torn_line != 0) {
    ErrorLine(std::string("twinsift: ") + kVerdictsFileName + ", line " +
              std::to_string(verdicts.torn_line) +
              ": no line end, a write cut short: left out");
  }
  return verdicts;
}

// The verdicts whose records are still as they were judged.
VerdictCounts ApplyVerdictFile(const VerdictFile& file, PairsModeStorage& storage) {
  PairListStorage& list = storage.list;
  // Takes a record number, from 1, and finds its user one lower: record 1 is index 0. The password
  // comes from the list's fields and the rest from `shown`.
  const auto user = [&](std::uint16_t record) {
    const std::size_t n = record - 1u;
    const ShownUser& shown = storage.shown[n];
    return UserRec{shown.name.view(), list.users.fields[n].password.view(), shown.phone.view(),
                   shown.birthdate};
  };
  VerdictCounts counts;
  std::vector<JudgedPair> judged;
  for (const Verdict& verdict : file.verdicts) {
    // The range test comes first, so that || skips the lookups when record_2 is past the last
    // user. A verdict for a record that is gone and one for a changed record both count as stale.
    if (verdict.record_2 > list.user_count() ||
        Fingerprint(user(verdict.record_1), user(verdict.record_2)) != verdict.fingerprint) {
      ++counts.stale;
      continue;
    }
    judged.push_back({static_cast<std::uint16_t>(verdict.record_1 - 1),
                      static_cast<std::uint16_t>(verdict.record_2 - 1), verdict.judged});
  }
  SetVerdicts(list, std::move(judged));
  // Reads the list's own verdicts, because `judged` was moved into SetVerdicts.
  for (const JudgedPair& pair : list.judged) {
    if (pair.judged == Judged::kDifferent) ++counts.different;
  }
  return counts;
}

void ComparePairs(const char* user_file_name, UserFile& file, const PairRequest& request,
                  PairsModeStorage& storage) {
  // May be more than the list holds, since reading stops at kMostUsers; the difference is reported
  // further down.
  const std::uint64_t users_in_file = ReadUsers(user_file_name, file, storage);
  PairListStorage& list = storage.list;
  // Checked before the verdicts are read and the pairs compared, so a number past the last user
  // ends the run early.
  if (request.user && *request.user > list.user_count()) {
    ErrorLine("twinsift: --user=" + std::to_string(*request.user) + ": " + user_file_name +
              " holds " + std::to_string(list.user_count()) + " users");
    os::End(kUsageExitCode);
  }
  // Set before FindPairs, which collects the focus user's pairs while it compares. User 100
  // becomes index 99.
  if (request.user) list.focus = static_cast<std::uint16_t>(*request.user - 1);
  const VerdictCounts verdicts = ApplyVerdictFile(ReadVerdictFile(), storage);
  // Created after the stops for a bad user number or verdicts file, so those runs have written
  // nothing to the list.
  ListOutput out;
  // Said on standard error too, since a script may read only the list.
  out.SetNotice(UsersLeftOutNotice(user_file_name, users_in_file, kMostUsers, "compared"));
  FindPairs(list);
  ListSummary summary;
  summary.threshold = list.threshold();
  summary.floor = list.floor();
  // Divides by 4096 to the nearest whole number, halves going up: 6143 gives 1 and 6144 gives 2.
  summary.twin_pairs = (list.model.twin_pairs + 2048) / 4096;
  summary.verdicts = verdicts;
  // Counts for the whole list; WritePairs puts others in their place when there is a focus user.
  summary.counts = CountListed(list);
  summary.below_shown = request.below;
  summary.left_out = list.candidates.left_out;
  summary.users = list.user_count();
  // With 70000 users in the file, 65535 are compared and 4465 are left out.
  summary.users_left_out = users_in_file - list.user_count();
  summary.common_values = list.candidates.common_values;
  if (request.user) summary.focus = request.user;
  WritePairs(request, storage, summary, out);
}

}  // namespace

void ListPairs(const char* user_file_name, UserFile& file, const PairRequest& request) {
  try {
    // Inside the try together with the work, so that a failed allocation of the storage itself and
    // one while its vectors grow end the same way.
    const auto storage = std::make_unique<PairsModeStorage>();
    ComparePairs(user_file_name, file, request, *storage);
  } catch (const std::bad_alloc&) {
    // The storage has been released by the time this handler runs, which leaves room to build the
    // message.
    ErrorLine(std::string("twinsift: not enough memory to compare the users of ") + user_file_name);
    os::End(kNoMemoryExitCode);
  }
}

}  // namespace twinsift
