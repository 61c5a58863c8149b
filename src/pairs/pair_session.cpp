/*
 * Gathers the users into storage and turns the bytes of a verdicts file into judged pairs for the
 * list. ReadPairUsers has to run first, because ApplyVerdictFile looks users up by record number
 * and compares each fingerprint with the records just read. Bytes that do not parse end the run in
 * CheckedVerdicts, before a verdict reaches the list.
 */
#include "pairs/pair_session.h"

#include "app/user_pass.h"
#include "runtime/console.h"
#include "runtime/os.h"

namespace twinsift {

std::uint64_t ReadPairUsers(const char* user_file_name, UserFile& file, PairsModeStorage& storage) {
  return PassOverUsers(file, user_file_name, kMostUsers, [&](RecordView record, std::uint16_t) {
    const UserRec user = DecodeUserRec(record);
    // The list and `shown` each gain one entry per record, so index n is the same user in both;
    // UserAsJudged depends on that.
    AddUser(storage.list, user);
    storage.shown.push_back(
        {FixedText<kNameRoom>{user.name}, FixedText<kPhoneRoom>{user.phone}, user.birthdate});
  });
}

void VerdictsStop(std::string_view why, int exit_code) {
  ErrorLine(std::string("twinsift: ") + kVerdictsFileName + std::string(why));
  os::End(exit_code);
}

VerdictFile CheckedVerdicts(std::string_view bytes, std::string_view torn_outcome) {
  VerdictFile verdicts = ParseVerdicts(bytes);
  if (!verdicts.error.empty()) {
    VerdictsStop(", line " + std::to_string(verdicts.error_line) + ": " + verdicts.error,
                 kInvalidDataExitCode);
  }
  if (verdicts.torn_line != 0) {
    ErrorLine(std::string("twinsift: ") + kVerdictsFileName + ", line " +
              std::to_string(verdicts.torn_line) +
              ": no line end, a write cut short: " + std::string(torn_outcome));
  }
  return verdicts;
}

UserRec UserAsJudged(const PairsModeStorage& storage, std::uint16_t n) {
  const ShownUser& shown = storage.shown[n];
  return UserRec{shown.name.view(), storage.list.users.fields[n].password.view(),
                 shown.phone.view(), shown.birthdate};
}

VerdictCounts ApplyVerdictFile(const VerdictFile& file, PairsModeStorage& storage) {
  PairListStorage& list = storage.list;
  VerdictCounts counts;
  std::vector<JudgedPair> judged;
  for (const Verdict& verdict : file.verdicts) {
    const auto a = static_cast<std::uint16_t>(verdict.record_1 - 1);
    const auto b = static_cast<std::uint16_t>(verdict.record_2 - 1);
    // Tested before the lookups below. Records count from 1: with 100 users, record 100 is index
    // 99, the last, and record 101 makes the verdict stale.
    if (verdict.record_2 > list.user_count()) {
      ++counts.stale;
      continue;
    }
    // An answer taken back holds whatever the records are now.
    if (verdict.judged == Judged::kNot) {
      judged.push_back({a, b, Judged::kNot});
      continue;
    }
    // A fingerprint of the last release's 32 bits is no proof: asked again.
    if (verdict.legacy) {
      ++counts.legacy;
      continue;
    }
    // A mismatch means that the verdict was given on other contents, so it is counted and never
    // reaches the list.
    if (Fingerprint(UserAsJudged(storage, a), UserAsJudged(storage, b)) != verdict.fingerprint) {
      ++counts.stale;
      continue;
    }
    judged.push_back({a, b, verdict.judged});
  }
  SetVerdicts(list, std::move(judged));
  // Counted from what the list holds after SetVerdicts, since `judged` has been moved from.
  for (const JudgedPair& pair : list.judged) {
    if (pair.judged == Judged::kDifferent) ++counts.different;
  }
  return counts;
}

namespace detail {

void StopForMemory(const char* user_file_name) {
  ErrorLine(std::string("twinsift: not enough memory to compare the users of ") + user_file_name);
  os::End(8);
}

}  // namespace detail

}  // namespace twinsift
