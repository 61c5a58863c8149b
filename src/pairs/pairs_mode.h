// The --pairs mode: the pair list on standard output. One pass reads
// every user, up to kMostUsers, with the same error stops as a run; no file
// is created or changed and the screen is not cleared.
#pragma once

#include <array>

#include "pairs/pair_format.h"
#include "pairs/pair_list.h"
#include "userfile/user_file.h"

namespace twinsift {

enum class PairForm { kText, kTabSeparated };

struct PairRequest {
  PairForm form = PairForm::kText;
  bool below = false;  // the pairs below the threshold too, down to the floor
};

// All zero bytes until used; main keeps it in static storage.
struct PairsModeStorage {
  PairListStorage list;
  std::array<ShownUser, kMostUsers> shown{};
};

void ListPairs(const char* user_file_name, UserFile& file, const PairRequest& request,
               PairsModeStorage& storage);

}  // namespace twinsift
