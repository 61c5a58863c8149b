/*
 * Reads one record by number, wherever the sequential reading stands.
 */
#include "userfile/user_file.h"

namespace twinsift {

RecordView UserFile::ReadRecord(std::uint16_t record_number) {
  file_.Seek(record_number);
  return RecordView{file_.ReadAfterSeek().data(), kUserRecordSize};
}

}  // namespace twinsift
