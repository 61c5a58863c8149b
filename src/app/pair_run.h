// `twinsift --pairs`: the pairs of users who most likely registered twice,
// on standard output. One pass reads the same users as a run, with the same
// error stops; no file is created or changed and the screen is not cleared.
#pragma once

#include <array>
#include <cstdint>

#include "app/pair_format.h"
#include "app/pairs.h"
#include "userfile/user_file.h"

namespace twinsift {

enum class PairForm { kText, kTabSeparated };

// All zero bytes until used; main keeps it in static storage.
struct PairRunStorage {
  PairStorage pairs;
  std::array<PairUser, kKeyIndexCapacity> users{};
};

// Lists the pairs, then says on standard error when the file held more
// users than were read.
void ListPairs(const char* user_file_name, UserFile& file, PairForm form, PairRunStorage& storage);

}  // namespace twinsift
