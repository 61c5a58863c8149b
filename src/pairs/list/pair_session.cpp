#include "pairs/list/pair_session.h"

#include "checks/user_pass.h"
#include "runtime/console.h"
#include "runtime/os.h"

namespace twinsift {

std::uint64_t ReadPairUsers(const char* user_file_name, UserFile& file, PairsModeStorage& storage) {
  // Room for the most users there can be: reserved, not touched, so that
  // the memory taken is what the file's users fill, and no vector is
  // copied as it grows.
  storage.list.users.fields.reserve(kMostUsers);
  storage.list.users.check_keys.reserve(kMostUsers);
  storage.shown.reserve(kMostUsers);
  return PassOverUsers(file, user_file_name, kMostUsers, [&](RecordView record, std::uint16_t) {
    const UserRec user = DecodeUserRec(record);
    AddUser(storage.list, user);
    const auto record_number = static_cast<std::uint16_t>(storage.shown.size() + 1);
    storage.shown.push_back({PString<kNameRoom>{user.name}, PString<kListedPhoneLength>{user.phone},
                             PString<kListedPasswordLength>{user.password}, record_number,
                             user.birthdate});
  });
}

UserRec UserAsJudged(const PairsModeStorage& storage, std::uint16_t n) {
  const ShownUser<kNameRoom>& shown = storage.shown[n];
  return UserRec{shown.name.view(), shown.password.view(), shown.phone.view(), shown.birthdate};
}

namespace detail {

void StopForMemory(const char* user_file_name) {
  ErrorLine(std::string("twinsift: not enough memory to compare the users of ") + user_file_name);
  os::End(8);
}

}  // namespace detail

}  // namespace twinsift
