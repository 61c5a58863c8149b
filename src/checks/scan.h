// One check over the user data file, and all five in turn.
//
// A check reads every user in sequence and keeps only its match key and
// record number; after the sort it reads again just the members of
// stretches of equal keys, and lists each as a group under the check's
// heading.
#pragma once

#include <array>
#include <cstdint>

#include "checks/checks.h"
#include "checks/key_index.h"
#include "report/report_file.h"
#include "report/report_format.h"
#include "userfile/user_file.h"

namespace twinsift {

// The checks' working storage, reused by every check. It is large, and all
// zero bytes until used: main keeps it in static storage for the whole run,
// where it costs no memory before a check touches it. A page is touched
// when first used, so what every check uses a little of comes first, side
// by side.
struct ScanStorage {
  // A group's lines are put this many at a time.
  static constexpr std::size_t kLinesAtOnce = 64;

  // The whole user records after record 0 at the last key pass's end.
  std::uint64_t users_in_file = 0;
  // The order in which the group being listed is listed.
  std::array<std::uint16_t, kDupGroupCapacity> group_order{};
  // Lines of the group being listed, a few at a time.
  std::array<char, MemberLinesRoom(kLinesAtOnce)> group_lines{};
  KeyIndex index;
  // Per record number: 1 + its member's slot when it is a member of a
  // group, else 0. All 0 between checks.
  std::array<std::uint16_t, kKeyIndexCapacity + 1> member_slot{};
  // The members of the groups of the sorted index, in index order, packed
  // from the first slot on; a record number of 0 marks a member not read
  // yet.
  std::array<DupEntry, kKeyIndexCapacity> members{};
};

struct ScanFiles {
  const char* user_file_name;
  UserFile& user_file;
  ReportFile& report;
};

// One check: its progress line and its report section. True when it listed
// a group. Expects the report open.
bool FindDuplicates(const Check& check, const ScanFiles& files, ScanStorage& storage);

// Creates the report with its title line, runs every check in the table's
// order and closes the report. True when any check listed a group.
bool RunChecks(const char* report_file_name, const ScanFiles& files, ScanStorage& storage);

}  // namespace twinsift
