/*
 * Runs the pair list from reading to output. ListPairs first fills the storage with one pass over
 * the user file, then has FindPairs compare those users, and only then prints, since the printing
 * reads the order, groups and counts that FindPairs leaves behind. Each user's comparison fields,
 * check keys and shown text share one index, so a pair's two numbers find all three.
 */
#include "pairs/pairs_mode.h"

#include <string>

#include "app/user_pass.h"
#include "runtime/console.h"
#include "runtime/os.h"

namespace twinsift {
namespace {

// Returns the whole records after record 0.
std::uint64_t ReadUsers(const char* user_file_name, UserFile& file, PairsModeStorage& storage) {
  PairListStorage& list = storage.list;
  list.user_count = 0;
  return PassOverUsers(file, user_file_name, kMostUsers, [&](RecordView record, std::uint16_t) {
    const UserRec user = DecodeUserRec(record);
    const std::size_t n = list.user_count++;
    list.fields[n] = MakePairFields(user);
    for (const Check& check : kChecks)
      list.check_keys[n][check.kind] = check.key(user);
    storage.shown[n] = {FixedText<kNameRoom>{user.name}, FixedText<kPhoneRoom>{user.phone},
                        user.birthdate};
  });
}

void WritePairs(const PairRequest& request, const PairsModeStorage& storage, ListSummary summary,
                ListOutput& out) {
  const PairListStorage& list = storage.list;
  // Tab-separated output has this flag set whatever the screen takes; only the text form asks.
  const PairText text{{storage.shown.data(), list.user_count},
                      {request.form == PairForm::kTabSeparated || os::Os().screen_takes_utf8(),
                       os::kScreenLineEnd}};
  if (request.form == PairForm::kText) {
    AppendListHead(out.text(), list.threshold, text.style);
  } else {
    AppendTsvHeader(out.text(), text.style);
  }
  // Ranks start at 1 and run on through groups and the pairs below the threshold.
  std::size_t rank = 0;
  ForEachListedPair(list, request.below, [&](const ListedPair& pair) {
    if (request.form == PairForm::kText) {
      AppendPair(out.text(), ++rank, pair, text);
    } else {
      AppendTsvPair(out.text(), ++rank, pair, text);
    }
    out.WriteDue();
  });
  if (request.form == PairForm::kText) AppendLastLines(out.text(), summary, text.style);
  out.Finish();
}

}  // namespace

void ListPairs(const char* user_file_name, UserFile& file, const PairRequest& request,
               PairsModeStorage& storage) {
  const std::uint64_t users_in_file = ReadUsers(user_file_name, file, storage);
  ListOutput out;
  // Said on standard error too, since a script may read only the list.
  out.SetNotice(UsersLeftOutNotice(user_file_name, users_in_file, kMostUsers, "compared"));
  PairListStorage& list = storage.list;
  FindPairs(list);
  // Built after FindPairs, which sets the threshold and the counts. The last figure is the users
  // left out: 70000 in the file with 65535 read gives 4465.
  const ListSummary summary{
      list.threshold, list.floor,  list.above,      list.below,
      request.below,  list.let_go, list.user_count, users_in_file - list.user_count};
  WritePairs(request, storage, summary, out);
}

}  // namespace twinsift
