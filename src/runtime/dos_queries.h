// The two questions the program puts to the operating system, in the terms
// of the DOS host it was written for.
#pragma once

#include <cstdint>
#include <string_view>

#include "runtime/os.h"

namespace twinsift {

// Major version * 256 + minor version; 0x0300 (768) is DOS 3.0. This
// platform answers 5.0: every open may share the file with writers.
std::uint16_t DosVersionNumber();

// True when `name` is an existing file that is neither a directory nor a
// volume label. An empty name is false without asking the system, and so is
// a name the query fails on. Read-only, hidden and system files are files
// like any other.
bool FileExists(std::string_view name);

// The rule of FileExists applied to what the system said of the name.
bool IsPlainFile(os::PathKind kind);

}  // namespace twinsift
