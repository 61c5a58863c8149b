/*
 * Turns the bytes of the verdicts file into verdicts the pair list can use, in three steps: read,
 * check, apply. ApplyListVerdicts runs all three; a caller that already holds the bytes starts at
 * CheckedVerdicts and goes on to ApplyVerdictFile. Trouble with the file ends the process through
 * VerdictsStop, save for a refused file, which counts as one without verdicts, and a torn last
 * line, which is only reported.
 */
#include "pairs/review/verdict_file.h"

#include "runtime/console.h"
#include "runtime/error_numbers.h"
#include "runtime/os.h"
#include "runtime/own_file.h"

namespace twinsift {
namespace {

VerdictFile ReadVerdictFile(std::string& unread) {
  const OwnFile file = ReadOwnFile(kVerdictsFileName, kMostVerdictBytes);
  switch (file.outcome) {
    case OwnFile::Outcome::kNone:
      return {};
    case OwnFile::Outcome::kRefused:
      unread = std::string(kVerdictsFileName) + RefusalWords(file.refusal) +
               ": its verdicts were not read.";
      return {};
    case OwnFile::Outcome::kTooLarge:
      // VerdictsStop does not return, so neither this case nor the next one falls through.
      VerdictsStop(" holds more than 16 MiB: not read", kInvalidDataExitCode);
    case OwnFile::Outcome::kFailed: {
      const int number = DosErrorNumber(file.error, IoDirection::kRead);
      VerdictsStop(": cannot be read (error " + std::to_string(number) + ")", number);
    }
    case OwnFile::Outcome::kRead:
      break;
  }
  return CheckedVerdicts(file.bytes, "left out");
}

}  // namespace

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

VerdictCounts ApplyVerdictFile(const VerdictFile& file, PairsModeStorage& storage) {
  PairListStorage& list = storage.list;
  VerdictCounts counts;
  std::vector<JudgedPair> judged;
  for (const Verdict& verdict : file.verdicts) {
    // Record numbers start at 1, user indexes at 0: record 12 is user 11.
    const auto a = static_cast<std::uint16_t>(verdict.record_1 - 1);
    const auto b = static_cast<std::uint16_t>(verdict.record_2 - 1);
    // Checking the higher number is enough, as the parser lets through only record_1 < record_2.
    // It comes before the fingerprint so that no user past the list's end is looked up: with 100
    // users, a verdict on 7 and 101 is stale.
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
    if (Fingerprint(UserAsJudged(storage, a), UserAsJudged(storage, b)) != verdict.fingerprint) {
      ++counts.stale;
      continue;
    }
    judged.push_back({a, b, verdict.judged});
  }
  // The count below goes over list.judged because `judged` is given away here.
  SetVerdicts(list, std::move(judged));
  for (const JudgedPair& pair : list.judged) {
    if (pair.judged == Judged::kDifferent) ++counts.different;
  }
  return counts;
}

VerdictCounts ApplyListVerdicts(PairsModeStorage& storage, std::string& unread) {
  return ApplyVerdictFile(ReadVerdictFile(unread), storage);
}

}  // namespace twinsift
