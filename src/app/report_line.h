// One report line per group member:
//
//   cols  content
//   1-5   record number, right-aligned
//   6     blank
//   7-30  ShortName of the name, 24 characters
//   31    blank
//   ...   the phone as stored (0 to 12 characters, so later columns shift)
//         two blanks, the birthdate as mm-dd-yy, two blanks
//         one '*' per password character, padded with blanks to 12
//
// e.g. "  123 John Smith               555-555-0100  03-15-90  ******      "
#pragma once

#include <cstdint>

#include "app/dupscan.h"

namespace twinsift {

inline constexpr std::int16_t kNameColumnWidth = 24;
using ReportLine = PString<80>;

// The trimmed name in `width` (at most 24) characters: padded with blanks,
// or, when longer, with its first word cut to an initial and a dot and the
// result cut to the width.
PString<24> ShortName(const Str255& name, std::int16_t width);

// The member's line without its line end.
ReportLine FormatDupLine(const DupEntry& entry);

void WriteDupLine(const DupEntry& entry, ReportFile& report);

}  // namespace twinsift
