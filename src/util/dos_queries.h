// The two questions the program puts to the operating system.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace twinsift {

// Major version * 256 + minor version; 0x0300 (768) is DOS 3.0.
std::uint16_t DosVersionNumber();

// True when `name` is an existing file that is neither a directory nor a
// volume label. An empty name is false without asking the system, and so is
// a name the attribute query fails on. Read-only, hidden, system and archive
// files are files like any other.
bool FileExists(std::string_view name);

// The rule of FileExists applied to the result of the attribute query.
bool IsPlainFile(std::optional<std::uint8_t> attributes);

}  // namespace twinsift
