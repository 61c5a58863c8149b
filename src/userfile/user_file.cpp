#include "userfile/user_file.h"

#include "runtime/dos_queries.h"

namespace twinsift {
namespace {

constexpr std::uint8_t kReadOnlyDenyNone = 0x40;

}  // namespace

std::uint8_t UserFileOpenMode(std::uint16_t dos_version) {
  constexpr std::uint16_t kDos3 = 0x0300;
  constexpr std::uint8_t kReadOnlyCompatibility = 0x00;
  return dos_version >= kDos3 ? kReadOnlyDenyNone : kReadOnlyCompatibility;
}

// Deny-none lets others write the file meanwhile; compatibility mode, as a
// read-only open, lets them only read it.
void UserFile::Open(const char* name) {
  const bool deny_none = UserFileOpenMode(DosVersionNumber()) == kReadOnlyDenyNone;
  file_.Open(name, deny_none ? os::Sharing::kOthersMayWrite : os::Sharing::kOthersMayOnlyRead,
             kUserRecordSize);
}

RecordView UserFile::ReadRecord(std::uint16_t record_number) {
  file_.Seek(record_number);
  return RecordView{file_.ReadAfterSeek().data(), kUserRecordSize};
}

}  // namespace twinsift
