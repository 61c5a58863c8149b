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
  index.count = 0;
  file.Open(ZeroTerminated(state.user_file_name).data());
  if (!file.AtEnd()) file.SkipNext();
  while (index.count < kKeyIndexCapacity && !file.AtEnd()) {
    const RecordView record = file.ReadNext();
    ++index.count;
    index.entries[index.count - 1] = {MatchKey(DecodeUserRec(record), kind), index.count};
  }
  file.SkipToEnd();
  file.Close();
}

// Only the listed widths of the texts are taken from the record.
DupEntry ToDupEntry(RecordView record, std::uint16_t record_number) {
  return {ReadRecordString<37>(record, kNameOffset), ReadRecordString<12>(record, kPhoneOffset),
          ReadRecordString<14>(record, kPasswordOffset), record_number,
          ReadRecordInt32(record, kBirthdateOffset)};
}

void OrderGroup(CheckKind kind, std::span<DupEntry> members) {
  if (members.size() < 3) return;
  if (kind == ckPassword) {
    SortGroupByPassword(members);
  } else {
    SortGroupBySurname(members);
  }
}

// Lists one group: reads its members by record number, orders a group of
// three or more, and writes a line per member and an empty line.
void ListGroup(CheckKind kind, std::span<const KeyEntry> members_in_index, ProgramState& state) {
  DupGroup& group = state.group;
  group.count = 0;
  for (const KeyEntry& entry : members_in_index) {
    const RecordView record = state.user_file.ReadRecord(entry.record_number);
    group.members[group.count++] = ToDupEntry(record, entry.record_number);
  }
  const std::span<DupEntry> members{group.members.data(), group.count};
  OrderGroup(kind, members);
  for (const DupEntry& member : members)
    WriteDupLine(member, state.report);
  state.report.WriteLine();
}

// The next group at or after entries[from], advancing `from` past it: a run
// of two or more equal keys, or empty when none is left. A run longer than a
// group's capacity comes as consecutive groups of at most that many, in
// index order, so that no member is ever dropped; a group that continues
// such a run may have a single member.
std::span<const KeyEntry> NextGroup(std::span<const KeyEntry> entries, std::size_t& from) {
  while (from < entries.size()) {
    const std::size_t start = from;
    std::size_t end = start + 1;
    while (end < entries.size() && entries[end].key == entries[start].key)
      ++end;
    const bool continues_run = start > 0 && entries[start - 1].key == entries[start].key;
    from = end;
    if (end - start >= 2 || continues_run) {
      from = std::min(end, start + kDupGroupCapacity);
      return entries.subspan(start, from - start);
    }
  }
  return {};
}

// Consecutive groups whose members the user file can read ahead together:
// their records are read in record order before the first of them is
// listed. Returns how many groups from `from` on make the batch.
std::size_t ReadAheadBatch(std::span<const KeyEntry> entries, std::size_t from, UserFile& file) {
  // Too large for the stack; one batch is gathered at a time.
  static std::array<std::uint32_t, kReadAheadMaxRecords> wanted;
  const std::size_t capacity = std::min(wanted.size(), file.read_ahead_capacity());
  std::size_t count = 0;
  std::size_t groups = 0;
  for (;;) {
    const std::span<const KeyEntry> group = NextGroup(entries, from);
    if (group.empty() || (groups > 0 && count + group.size() > capacity)) break;
    for (const KeyEntry& entry : group) {
      if (count < capacity) wanted[count++] = entry.record_number;
    }
    ++groups;
  }
  std::sort(wanted.begin(), wanted.begin() + static_cast<std::ptrdiff_t>(count));
  file.ReadAhead({wanted.data(), count});
  return groups;
}

void ListGroups(CheckKind kind, ProgramState& state) {
  const std::span<const KeyEntry> entries{state.index.entries.data(), state.index.count};
  state.user_file.Open(ZeroTerminated(state.user_file_name).data());
  std::size_t from = 0;
  while (std::size_t groups = ReadAheadBatch(entries, from, state.user_file)) {
    for (; groups > 0; --groups) {
      ListGroup(kind, NextGroup(entries, from), state);
      state.dups_found = true;
    }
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
