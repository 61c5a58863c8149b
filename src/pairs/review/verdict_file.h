// TWINSIFT.REV as the list and the review use it: beside the report, read
// whole, its verdicts checked against the records they judged.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "pairs/list/pair_format.h"
#include "pairs/list/pair_session.h"
#include "pairs/review/verdicts.h"

namespace twinsift {

inline constexpr char kVerdictsFileName[] = "TWINSIFT.REV";
// The most of it that is read: some 400 000 verdicts.
inline constexpr std::size_t kMostVerdictBytes = std::size_t{16} << 20;
// The exit code for a verdicts file that does not read: the system's
// number for invalid data.
inline constexpr int kInvalidDataExitCode = 13;

// "twinsift: TWINSIFT.REV" and `why` on standard error, and the end.
[[noreturn]] void VerdictsStop(std::string_view why, int exit_code);

// The verdicts in the file's `bytes`. A malformed file stops the run and
// is left as it is; a torn last line is said, with `torn_outcome` (what
// becomes of it).
VerdictFile CheckedVerdicts(std::string_view bytes, std::string_view torn_outcome);

// The verdicts whose records are still as they were judged, for the list
// to apply; the others are counted stale.
VerdictCounts ApplyVerdictFile(const VerdictFile& file, PairsModeStorage& storage);

// The list's verdicts (VerdictsApplier): TWINSIFT.REV read, if there is one,
// and applied. A file that is not one stops the run and is left as it is.
// One that must be refused (a link, another user's: anyone who may write
// the directory can plant one) is passed over, and `unread` says why.
VerdictCounts ApplyListVerdicts(PairsModeStorage& storage, std::string& unread);

}  // namespace twinsift
