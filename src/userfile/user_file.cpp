#include "userfile/user_file.h"

#include "util/dos_queries.h"

namespace twinsift {

std::uint8_t UserFileOpenMode(std::uint16_t dos_version) {
  constexpr std::uint16_t kDos3 = 0x0300;
  constexpr std::uint8_t kReadOnlyDenyNone = 0x40;
  constexpr std::uint8_t kReadOnlyCompatibility = 0x00;
  return dos_version >= kDos3 ? kReadOnlyDenyNone : kReadOnlyCompatibility;
}

void UserFile::Open(const char* name) {
  file_.Open(name, UserFileOpenMode(DosVersionNumber()));
}

RecordView UserFile::ReadRecord(std::uint16_t record_number) {
  file_.Seek(record_number);
  return RecordView{file_.ReadAfterSeek().data(), kUserRecordSize};
}

}  // namespace twinsift
