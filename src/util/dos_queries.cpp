#include "util/dos_queries.h"

#include "util/pstring.h"

#include "runtime/os.h"

namespace twinsift {

std::uint16_t DosVersionNumber() {
  return os::kReportedDosVersion;
}

bool IsPlainFile(std::optional<std::uint8_t> attributes) {
  return attributes.has_value() && (*attributes & (os::kAttrDirectory | os::kAttrVolumeLabel)) == 0;
}

bool FileExists(std::string_view name) {
  if (name.empty()) return false;
  // Up to 255 characters and the zero byte that ends the name for the system.
  return IsPlainFile(os::Os().file_attributes(ZeroTerminated(Str255{name}).data()));
}

}  // namespace twinsift
