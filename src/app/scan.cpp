#include "app/scan.h"

#include <algorithm>
#include <span>

#include "app/sorting.h"
#include "app/user_pass.h"
#include "runtime/console.h"

namespace twinsift {
namespace {

// A group of two keeps the order the sorted index gave it.
constexpr std::size_t kOrderedFrom = 3;

// Positions start..end-1 of the sorted index: one group.
struct Group {
  std::size_t start;
  std::size_t end;
};

// The empty line and the check's progress line, if it has one.
void ShowProgress(const Check& check) {
  ScreenLines screen;
  screen.EndLine();
  if (!check.progress.empty()) screen.EndLine(check.progress);
  screen.Show();
}

void CollectKeys(const Check& check, const ScanFiles& files, ScanStorage& storage) {
  KeyIndex& index = storage.index;
  index.count = 0;
  storage.users_in_file = PassOverUsers(
      files.user_file, files.user_file_name, kMostCheckedUsers,
      [&](RecordView record, std::uint16_t record_number) {
        index.entries[index.count++] = KeyEntry{check.key(DecodeUserRec(record)), record_number};
      });
}

// The listed length of the text field whose length byte stands at
// kOffset: its bytes are copied whole, for they lie inside the record
// whatever the length byte says.
template <std::size_t kListed, std::size_t kOffset>
PString<kListed> ListedText(RecordView record) {
  static_assert(kOffset + 1 + kListed <= kUserRecordSize);
  return PString<kListed>::OfBytes(record.subspan<kOffset + 1, kListed>(), record[kOffset]);
}

// Only the listed lengths of the texts are kept.
DupEntry ListedMember(RecordView record, std::uint16_t record_number) {
  return {ListedText<kListedNameLength, kNameOffset>(record),
          ListedText<kListedPhoneLength, kPhoneOffset>(record),
          ListedText<kListedPasswordLength, kPasswordOffset>(record), record_number,
          DecodeUserRec(record).birthdate};
}

// The next group at or after entries[from], advancing `from` past it: a
// stretch of two or more equal keys, or an empty group when none is left.
// A stretch longer than a group's capacity comes as consecutive groups of
// at most that many, in index order, so that no member is ever dropped; a
// group that continues such a stretch may have a single member.
Group NextGroup(std::span<const KeyEntry> entries, std::size_t& from) {
  while (from < entries.size()) {
    const std::size_t start = from;
    const std::size_t limit = std::min(entries.size(), start + kDupGroupCapacity);
    std::size_t end = start + 1;
    while (end < limit && entries[end].key() == entries[start].key())
      ++end;
    const bool continues_stretch = start > 0 && entries[start - 1].key() == entries[start].key();
    from = end;
    if (end - start >= 2 || continues_stretch) return {start, end};
  }
  return {from, from};
}

// Notes where every group member stands in the index, and that none is
// read yet. True when there is a group.
bool PlanMembers(std::span<const KeyEntry> entries, ScanStorage& storage) {
  bool found = false;
  std::size_t from = 0;
  for (Group group = NextGroup(entries, from); group.start < group.end;
       group = NextGroup(entries, from)) {
    for (std::size_t n = group.start; n < group.end; ++n) {
      storage.member_position[entries[n].record_number()] = static_cast<std::uint16_t>(n + 1);
      storage.members[n].record_number = 0;
    }
    found = true;
  }
  return found;
}

// Users are numbered 1 to the index's count, so no member lies past it.
std::uint32_t MemberRecordsEnd(const ScanStorage& storage) {
  return storage.index.count + 1u;
}

std::uint32_t NextMemberRecord(const ScanStorage& storage, std::uint32_t from) {
  const std::uint32_t end = MemberRecordsEnd(storage);
  while (from < end && storage.member_position[from] == 0)
    ++from;
  return from;
}

// Reads the members in record order, a buffer of neighbouring records at a
// time, each straight into its place in the index order. Best effort: a
// member that could not be read here is read when its group is listed, and
// any failure is reported there.
void ReadMembersAhead(UserFile& file, ScanStorage& storage) {
  const std::uint32_t members_end = MemberRecordsEnd(storage);
  std::uint32_t record_number = NextMemberRecord(storage, 1);
  while (record_number < members_end) {
    const std::span<const unsigned char> records = file.ReadAheadFrom(record_number);
    if (records.empty()) return;
    const auto end = record_number + static_cast<std::uint32_t>(records.size() / kUserRecordSize);
    for (std::uint32_t at = record_number; at < end && at < members_end; ++at) {
      const std::uint16_t position = storage.member_position[at];
      if (position == 0) continue;
      const RecordView record{records.data() + (at - record_number) * kUserRecordSize,
                              kUserRecordSize};
      storage.members[position - 1u] = ListedMember(record, static_cast<std::uint16_t>(at));
    }
    record_number = NextMemberRecord(storage, end);
  }
}

// Lists one group: reads the members not read ahead, orders a group of
// three or more, and writes a line per member and the group's empty line.
void ListGroup(const Check& check, std::span<const KeyEntry> entries, Group group,
               const ScanFiles& files, ScanStorage& storage) {
  const std::span<DupEntry> members{storage.members.data() + group.start, group.end - group.start};
  for (std::size_t n = group.start; n < group.end; ++n) {
    const std::uint16_t record_number = entries[n].record_number();
    if (storage.members[n].record_number == 0) {
      storage.members[n] = ListedMember(files.user_file.ReadRecord(record_number), record_number);
    }
  }
  if (members.size() >= kOrderedFrom) check.order_group(members);
  char* const text = storage.group_lines.data();
  files.report.Write({text, PutGroupLines(members, text)});
}

// The second half of a check: the groups of the sorted index, in index
// order, from a second open of the file.
bool ListGroups(const Check& check, const ScanFiles& files, ScanStorage& storage) {
  const std::span<const KeyEntry> entries{storage.index.entries.data(), storage.index.count};
  files.user_file.Open(files.user_file_name);
  const bool found = PlanMembers(entries, storage);
  ReadMembersAhead(files.user_file, storage);
  std::size_t from = 0;
  for (Group group = NextGroup(entries, from); group.start < group.end;
       group = NextGroup(entries, from)) {
    ListGroup(check, entries, group, files, storage);
  }
  for (const KeyEntry& entry : entries)
    storage.member_position[entry.record_number()] = 0;
  files.user_file.Close();
  return found;
}

}  // namespace

bool FindDuplicates(const Check& check, const ScanFiles& files, ScanStorage& storage) {
  ShowProgress(check);
  WriteSectionHead(check.heading, files.report);
  CollectKeys(check, files, storage);
  SortKeyIndex({storage.index.entries.data(), storage.index.count});
  return ListGroups(check, files, storage);
}

bool RunChecks(const char* report_file_name, const ScanFiles& files, ScanStorage& storage) {
  files.report.Create(report_file_name, files.user_file_name);
  WriteTitle(files.report);
  bool found = false;
  for (const Check& check : kChecks) {
    if (FindDuplicates(check, files, storage)) found = true;
  }
  files.report.Close();
  return found;
}

}  // namespace twinsift
