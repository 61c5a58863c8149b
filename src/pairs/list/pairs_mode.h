// The --pairs mode: the pair list on standard output. One pass reads
// every user, up to kMostUsers, with the same error stops as a run; no file
// is created or changed and the screen is not cleared.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "pairs/list/pair_format.h"
#include "userfile/user_file.h"

namespace twinsift {

enum class PairForm { kText, kTabSeparated };

struct PairRequest {
  PairForm form = PairForm::kText;
  bool below = false;  // the pairs below the threshold too, down to the floor
  // Only the pairs compared that hold this record, whatever their weight.
  std::optional<std::uint16_t> user;
};

// The exit code for an argument the program does not take, or a record
// --user=N names that the file does not hold; no error stop uses 1.
inline constexpr int kUsageExitCode = 1;

struct PairsModeStorage;

// Applies the operator's verdicts to the users read, before they are
// compared: the review's (pairs/review/verdict_file.h), or none. `unread`
// says why there were verdicts that could not be read.
using VerdictsApplier = VerdictCounts (*)(PairsModeStorage& storage, std::string& unread);

// Stops with exit code 8, said on standard error, when the storage for the
// file's users cannot be had.
void ListPairs(const char* user_file_name, UserFile& file, const PairRequest& request,
               VerdictsApplier apply_verdicts);

}  // namespace twinsift
