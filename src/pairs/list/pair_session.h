// What the pair list (--pairs) and the review (--review) share: the users
// read from the user file, and the storage they are compared in.
#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "pairs/list/pair_format.h"
#include "pairs/list/pair_list.h"
#include "userfile/user_file.h"

namespace twinsift {

// Taken only by --pairs and --review, as the users are read.
struct PairsModeStorage {
  PairListStorage list;
  std::vector<ShownUser<kNameRoom>> shown;
};

// Reads every user, up to kMostUsers, with the same error stops as a run.
// Returns the whole records after record 0.
std::uint64_t ReadPairUsers(const char* user_file_name, UserFile& file, PairsModeStorage& storage);

// User n (record n + 1) as the fingerprint takes it.
UserRec UserAsJudged(const PairsModeStorage& storage, std::uint16_t n);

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
