// One check over the user data file.
//
// The first half reads every user in sequence and keeps only its match key
// and record number; after the sort, the second half re-reads by record
// number just the members of runs of equal keys and lists them.
#include <algorithm>
#include <array>
#include <span>
#include <string_view>

#include "app/dupscan.h"
#include "app/match_keys.h"
#include "app/report_line.h"
#include "app/sorting.h"
#include "runtime/console.h"

namespace twinsift {
namespace {

struct CheckTexts {
  std::string_view progress;  // screen line; the surname check has none
  std::string_view heading;   // report heading; the surname check has none
};

constexpr std::array<CheckTexts, 5> kCheckTexts = {{
    {"Checking for duplicate phone numbers.", "Duplicate phone numbers:"},
    {"Checking for duplicate birthdates.", "Duplicate birthdates:"},
    {"Checking for same or similar passwords.", "Same or similar passwords:"},
    {"Checking for same or similar names.", "Same or similar names:"},
    {"", ""},
}};

void WriteSectionHead(CheckKind kind, ReportFile& report) {
  const CheckTexts& texts = kCheckTexts[kind];
  ScreenWriteLine();
  if (kind != ckSurname) ScreenWriteLine(texts.progress);
  for (int n = 0; n < 3; ++n)
    report.WriteLine();
  if (kind != ckSurname) report.WriteLine(texts.heading);
  report.WriteLine();
}

// Record 0 is skipped; users after the 10000th are read to the end of the
// file but not entered.
void CollectKeys(CheckKind kind, ProgramState& state) {
  KeyIndex& index = state.index;
  UserFile& file = state.user_file;
  RecordBytes record;
  index.count = 0;
  file.Open(ZeroTerminated(state.user_file_name).data());
  if (!file.AtEnd()) file.ReadNext(record);
  while (!file.AtEnd()) {
    file.ReadNext(record);
    if (index.count < kKeyIndexCapacity) {
      ++index.count;
      index.entries[index.count - 1] = {MatchKey(DecodeUserRec(record), kind), index.count};
    }
  }
  file.Close();
}

DupEntry ToDupEntry(const UserRec& user, std::uint16_t record_number) {
  return {PString<37>{user.name}, PString<12>{user.phone}, PString<14>{user.password},
          record_number, user.birthdate};
}

void OrderGroup(CheckKind kind, std::span<DupEntry> members) {
  if (members.size() < 3) return;
  if (kind == ckPassword) {
    SortGroupByPassword(members);
  } else {
    SortGroupBySurname(members);
  }
}

// Lists the members of `run` (at most a group's capacity) as one group.
void ListGroup(CheckKind kind, std::span<const KeyEntry> run, ProgramState& state) {
  DupGroup& group = state.group;
  RecordBytes record;
  group.count = 0;
  for (const KeyEntry& entry : run) {
    state.user_file.ReadRecord(entry.record_number, record);
    group.members[group.count++] = ToDupEntry(DecodeUserRec(record), entry.record_number);
  }
  const std::span<DupEntry> members{group.members.data(), group.count};
  OrderGroup(kind, members);
  for (const DupEntry& member : members)
    WriteDupLine(member, state.report);
  state.report.WriteLine();
}

// A run longer than a group's capacity is listed as consecutive groups of
// at most that many members, in index order, so no member is ever dropped.
void ListRun(CheckKind kind, std::span<const KeyEntry> run, ProgramState& state) {
  state.dups_found = true;
  for (std::size_t start = 0; start < run.size(); start += kDupGroupCapacity) {
    ListGroup(kind, run.subspan(start, std::min(kDupGroupCapacity, run.size() - start)), state);
  }
}

void ListGroups(CheckKind kind, ProgramState& state) {
  const std::span<const KeyEntry> entries{state.index.entries.data(), state.index.count};
  state.user_file.Open(ZeroTerminated(state.user_file_name).data());
  std::size_t i = 0;
  while (i < entries.size()) {
    std::size_t j = i + 1;
    while (j < entries.size() && entries[j].key == entries[i].key)
      ++j;
    if (j - i >= 2) ListRun(kind, entries.subspan(i, j - i), state);
    i = j;
  }
  state.user_file.Close();
}

}  // namespace

void FindDuplicates(CheckKind kind, ProgramState& state) {
  state.index = {};
  state.group = {};
  WriteSectionHead(kind, state.report);
  CollectKeys(kind, state);
  SortKeyIndex({state.index.entries.data(), state.index.count});
  ListGroups(kind, state);
}

}  // namespace twinsift
