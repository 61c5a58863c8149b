// The report, TWINSIFT.DUP: everything about how it reads.
//
//   Possible duplicate users found by Twinsift.
//   then per check: three empty lines, the check's heading (the surname
//   check has none), one empty line, and its groups: one line per member,
//   then one empty line.
//
// A member's line:
//
//   cols  content
//   1-5   record number, right-aligned
//   6     blank
//   7-30  the trimmed name in 24 characters: padded with blanks, or, when
//         longer, its first word cut to an initial and a dot, then cut
//   31    blank
//   ...   the phone as stored (0 to 12 characters, so later columns shift)
//         two blanks, the birthdate as mm-dd-yy, two blanks
//         one '*' per password character, padded with blanks to 12
//
// e.g. "  123 John Smith               555-555-0100  03-15-90  ******      "
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "report/report_file.h"
#include "util/dates.h"
#include "util/pstring.h"

namespace twinsift {

inline constexpr std::size_t kRecordNumberWidth = 5;
inline constexpr std::size_t kNameColumnWidth = 24;
inline constexpr std::uint8_t kPasswordColumnWidth = 12;

// How much of each text a member keeps for its line.
inline constexpr std::size_t kListedNameLength = 37;
inline constexpr std::size_t kListedPhoneLength = 12;
inline constexpr std::size_t kListedPasswordLength = 14;

// A user as the report and the pair list show it, its texts as stored and
// cut: the name to its first NameLength characters, the phone and the
// password to the lengths above. Made with no values, it is all zero bytes.
// The report keeps kListedNameLength characters of a name (DupEntry); the
// pair list keeps the whole field, which a verdict's fingerprint reads.
template <std::size_t NameLength>
struct ShownUser {
  PString<NameLength> name{typename PString<NameLength>::Zeroed{}};
  PString<kListedPhoneLength> phone{PString<kListedPhoneLength>::Zeroed{}};
  PString<kListedPasswordLength> password{PString<kListedPasswordLength>::Zeroed{}};
  std::uint16_t record_number = 0;
  DayNumber birthdate = 0;
};

// One listed member of the report.
using DupEntry = ShownUser<kListedNameLength>;

using ReportLine = PString<80>;

void WriteTitle(ReportFile& report);
// An empty heading leaves out the heading line, not the empty lines.
void WriteSectionHead(std::string_view heading, ReportFile& report);

// The longest member line, without its line end:
// 5 + 1 + 24 + 1 + 12 + 2 + 8 + 2 + 14.
inline constexpr std::size_t kLongestDupLine = 69;

// Room after the last line: a line's columns are put in moves of fixed
// size, which may reach past its end by up to this much.
inline constexpr std::size_t kMemberLinesSlack = 16;

// The room PutMemberLines needs for `lines` lines.
constexpr std::size_t MemberLinesRoom(std::size_t lines) {
  return lines * (kLongestDupLine + kReportLineEnd.size()) + kMemberLinesSlack;
}
// Members' lines, each with its line end, in the order `order` gives
// (order[k] is the position in `members` of the member listed k-th); put at
// `out`, which has MemberLinesRoom(order.size()) bytes. Returns how many
// bytes the lines take; the bytes after them are left meaningless. A group
// is its members' lines and then an empty line.
std::size_t PutMemberLines(std::span<const DupEntry> members, std::span<const std::uint16_t> order,
                           char* out);

// The member's line up to the birthdate: no password column, no trailing
// blanks.
ReportLine FormatUserColumns(const DupEntry& entry);
// A user's line as a member's, its name cut as the report cuts it.
template <std::size_t NameLength>
ReportLine FormatUserColumns(const ShownUser<NameLength>& user) {
  static_assert(NameLength >= kListedNameLength);
  return FormatUserColumns(DupEntry{PString<kListedNameLength>{user.name.view()}, user.phone,
                                    user.password, user.record_number, user.birthdate});
}

}  // namespace twinsift
