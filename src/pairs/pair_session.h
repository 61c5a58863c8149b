// What the pair list (--pairs) and the review (--review) share: the users
// read from the user file, and the operator's verdicts in TWINSIFT.REV,
// beside the report, checked against the records they judged.
#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "pairs/pair_format.h"
#include "pairs/pair_list.h"
#include "pairs/verdicts.h"
#include "userfile/user_file.h"

namespace twinsift {

inline constexpr char kVerdictsFileName[] = "TWINSIFT.REV";
// The most of it that is read: some 400 000 verdicts.
inline constexpr std::size_t kMostVerdictBytes = std::size_t{16} << 20;
// The exit code for a verdicts file that does not read: the system's
// number for invalid data.
inline constexpr int kInvalidDataExitCode = 13;

// Taken only by --pairs and --review, as the users are read.
struct PairsModeStorage {
  PairListStorage list;
  std::vector<ShownUser> shown;
};

// Reads every user, up to kMostUsers, with the same error stops as a run.
// Returns the whole records after record 0.
std::uint64_t ReadPairUsers(const char* user_file_name, UserFile& file, PairsModeStorage& storage);

// "twinsift: TWINSIFT.REV" and `why` on standard error, and the end.
[[noreturn]] void VerdictsStop(std::string_view why, int exit_code);

// The verdicts in the file's `bytes`. A malformed file stops the run and
// is left as it is; a torn last line is said, with `torn_outcome` (what
// becomes of it).
VerdictFile CheckedVerdicts(std::string_view bytes, std::string_view torn_outcome);

// User n (record n + 1) as the fingerprint takes it.
UserRec UserAsJudged(const PairsModeStorage& storage, std::uint16_t n);

// The verdicts whose records are still as they were judged, for the list
// to apply; the others are counted stale.
VerdictCounts ApplyVerdictFile(const VerdictFile& file, PairsModeStorage& storage);

// Runs `work(PairsModeStorage&)` on storage of its own; when it cannot be
// had, stops with exit code 8 (the system's number for too little
// memory), said on standard error.
template <typename Work>
void WithPairStorage(const char* user_file_name, Work work);

namespace detail {
[[noreturn]] void StopForMemory(const char* user_file_name);
}

template <typename Work>
void WithPairStorage(const char* user_file_name, Work work) {
  try {
    const auto storage = std::make_unique<PairsModeStorage>();
    work(*storage);
  } catch (const std::bad_alloc&) {
    detail::StopForMemory(user_file_name);
  }
}

}  // namespace twinsift
