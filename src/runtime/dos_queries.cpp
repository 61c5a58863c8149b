#include "runtime/dos_queries.h"

#include <array>

namespace twinsift {

std::uint16_t DosVersionNumber() {
  return 0x0500;
}

bool IsPlainFile(os::PathKind kind) {
  return kind == os::PathKind::kFile;
}

bool FileExists(std::string_view name) {
  if (name.empty()) return false;
  // Up to 255 characters and the zero byte that ends the name for the system.
  std::array<char, 256> terminated{};
  name.substr(0, 255).copy(terminated.data(), 255);
  return IsPlainFile(os::Os().path_kind(terminated.data()));
}

}  // namespace twinsift
