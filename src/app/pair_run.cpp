/*
 * Runs the pair list from file to output in three steps that must keep their order. One pass over
 * the file fills the keys for matching and the texts for display, both at the same position;
 * FindPairs then ranks the pairs from the keys, and the result is written in the chosen form. The
 * caller's storage links the steps.
 */
#include "app/pair_run.h"

#include <string>

#include "app/user_pass.h"
#include "runtime/console.h"
#include "runtime/os.h"

namespace twinsift {
namespace {

// Returns the whole records after record 0.
std::uint64_t ReadUsers(const char* user_file_name, UserFile& file, PairRunStorage& storage) {
  PairStorage& pairs = storage.pairs;
  pairs.user_count = 0;
  return PassOverUsers(file, user_file_name, [&](RecordView record, std::uint16_t) {
    const UserRec user = DecodeUserRec(record);
    for (std::size_t check = 0; check < kCheckCount; ++check)
      pairs.keys[pairs.user_count][check] = MatchKey(user, static_cast<CheckKind>(check));
    storage.users[pairs.user_count] = {PString<kNameRoom>{user.name},
                                       PString<kListedPhoneLength>{user.phone}, user.birthdate};
    ++pairs.user_count;
  });
}

void WritePairs(PairForm form, const PairRunStorage& storage, ListOutput& out) {
  const PairStorage& pairs = storage.pairs;
  const PairListInput input{{storage.users.data(), pairs.user_count},
                            {os::kScreenTakesUtf8, os::kScreenLineEnd}};
  std::string& text = out.text();
  if (form == PairForm::kText) {
    AppendListHead(text, input.style);
  } else {
    AppendTsvHeader(text, input.style);
  }
  // PairRank keeps only the product of the holders, so Compare works out the counts per check
  // again from the tables FindPairs left in storage.
  for (std::size_t n = 0; n < pairs.pair_count; ++n) {
    const PairRank& pair = pairs.pairs[n];
    const SharedKeys shared = Compare(pairs, pair.first(), pair.second());
    if (form == PairForm::kText) {
      AppendPair(text, n + 1, pair, shared, input);
    } else {
      AppendTsvPair(text, n + 1, pair, shared, input);
    }
    // There can be up to kMostPairs pairs, 612500, so output is offered for writing after each
    // whole pair rather than only at the end.
    out.WriteDue();
  }
  // The tab-separated form gets no closing lines, so that each line after its header is a pair.
  if (form == PairForm::kText) {
    AppendCommonKeys(text, {pairs.common.data(), pairs.common_count}, input);
    AppendLastLine(text, pairs.pair_count, pairs.common_count, pairs.empty_fields_shared,
                   input.style);
  }
  out.Finish();
}

}  // namespace

void ListPairs(const char* user_file_name, UserFile& file, PairForm form,
               PairRunStorage& storage) {
  ListOutput out;
  out.SetNotice(UsersLeftOutNotice(user_file_name, ReadUsers(user_file_name, file, storage)));
  FindPairs(storage.pairs);
  WritePairs(form, storage, out);
}

}  // namespace twinsift
