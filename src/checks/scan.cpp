#include "checks/scan.h"

#include <algorithm>
#include <numeric>
#include <span>

#include "checks/sorting.h"
#include "checks/user_pass.h"
#include "runtime/console.h"

namespace twinsift {
namespace {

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
void ListText(RecordView record, PString<kListed>& text) {
  static_assert(kOffset + 1 + kListed <= kUserRecordSize);
  text.AssignBytes(record.subspan<kOffset + 1, kListed>(), record[kOffset]);
}

// Only the listed lengths of the texts are kept. Put in place: a member
// made elsewhere and copied in would be read back in pieces other than
// those it was written in, which stalls the processor.
void ListMember(RecordView record, std::uint16_t record_number, DupEntry& member) {
  ListText<kListedNameLength, kNameOffset>(record, member.name);
  ListText<kListedPhoneLength, kPhoneOffset>(record, member.phone);
  ListText<kListedPasswordLength, kPasswordOffset>(record, member.password);
  member.record_number = record_number;
  member.birthdate = DecodeUserRec(record).birthdate;
}

bool SameKey(const KeyEntry& a, const KeyEntry& b) {
  return a.key() == b.key();
}

// The next group at or after entries[from], advancing `from` past it: a
// stretch of two or more equal keys, or an empty group when none is left.
// A stretch longer than a group's capacity comes as consecutive groups of
// at most that many, in index order, so that no member is ever dropped; a
// group that continues such a stretch may have a single member.
Group NextGroup(std::span<const KeyEntry> entries, std::size_t& from) {
  const std::size_t count = entries.size();
  std::size_t start = from;
  const bool continues_stretch =
      start > 0 && start < count && SameKey(entries[start - 1], entries[start]);
  if (!continues_stretch) {
    while (start + 1 < count && !SameKey(entries[start], entries[start + 1]))
      ++start;
    if (start + 1 >= count) {
      from = count;
      return {count, count};
    }
  }
  const std::size_t limit = std::min(count, start + kDupGroupCapacity);
  std::size_t end = start + 1;
  while (end < limit && SameKey(entries[end], entries[start]))
    ++end;
  from = end;
  return {start, end};
}

// Gives every group member, in index order, the next slot of the members'
// storage, and notes that none is read yet; a group's members take
// consecutive slots. True when there is a group.
bool PlanMembers(std::span<const KeyEntry> entries, ScanStorage& storage) {
  std::uint16_t slots = 0;
  std::size_t from = 0;
  for (Group group = NextGroup(entries, from); group.start < group.end;
       group = NextGroup(entries, from)) {
    for (std::size_t n = group.start; n < group.end; ++n) {
      storage.members[slots].record_number = 0;
      storage.member_slot[entries[n].record_number()] = ++slots;
    }
  }
  return slots > 0;
}

// Users are numbered 1 to the index's count, so no member lies past it.
std::uint32_t MemberRecordsEnd(const ScanStorage& storage) {
  return storage.index.count + 1u;
}

std::uint32_t NextMemberRecord(const ScanStorage& storage, std::uint32_t from) {
  const std::uint32_t end = MemberRecordsEnd(storage);
  while (from < end && storage.member_slot[from] == 0)
    ++from;
  return from;
}

// Reads the members in record order, a buffer of neighbouring records at a
// time, each straight into its slot. Best effort: a member that could not
// be read here is read when its group is listed, and any failure is
// reported there.
void ReadMembersAhead(UserFile& file, ScanStorage& storage) {
  const std::uint32_t members_end = MemberRecordsEnd(storage);
  std::uint32_t record_number = NextMemberRecord(storage, 1);
  while (record_number < members_end) {
    const std::span<const unsigned char> records = file.ReadAheadFrom(record_number);
    if (records.empty()) return;
    const auto end = record_number + static_cast<std::uint32_t>(records.size() / kUserRecordSize);
    for (std::uint32_t at = record_number; at < end && at < members_end; ++at) {
      const std::uint16_t slot = storage.member_slot[at];
      if (slot == 0) continue;
      const RecordView record{records.data() + (at - record_number) * kUserRecordSize,
                              kUserRecordSize};
      ListMember(record, static_cast<std::uint16_t>(at), storage.members[slot - 1u]);
    }
    record_number = NextMemberRecord(storage, end);
  }
}

// Lists one group, whose members take the slots from `first_slot` on:
// reads the members not read ahead, orders a group of three or more (a
// group of two keeps the order the sorted index gave it), and writes a line
// per member and the group's empty line.
void ListGroup(const Check& check, std::span<const KeyEntry> entries, Group group,
               std::size_t first_slot, const ScanFiles& files, ScanStorage& storage) {
  const std::span<DupEntry> members{storage.members.data() + first_slot, group.end - group.start};
  for (std::size_t n = 0; n < members.size(); ++n) {
    const std::uint16_t record_number = entries[group.start + n].record_number();
    if (members[n].record_number == 0)
      ListMember(files.user_file.ReadRecord(record_number), record_number, members[n]);
  }
  const std::span<std::uint16_t> order{storage.group_order.data(), members.size()};
  if (members.size() >= kOrderedFrom) {
    check.order_group(members, order);
  } else {
    std::iota(order.begin(), order.end(), std::uint16_t{0});
  }
  char* const text = storage.group_lines.data();
  for (std::size_t k = 0; k < order.size(); k += ScanStorage::kLinesAtOnce) {
    const auto lines = order.subspan(k, std::min(ScanStorage::kLinesAtOnce, order.size() - k));
    files.report.Write({text, PutMemberLines(members, lines, text)});
  }
  files.report.WriteLine();
}

// The second half of a check: the groups of the sorted index, in index
// order, from a second open of the file.
bool ListGroups(const Check& check, const ScanFiles& files, ScanStorage& storage) {
  const std::span<const KeyEntry> entries{storage.index.entries.data(), storage.index.count};
  files.user_file.Open(files.user_file_name);
  const bool found = PlanMembers(entries, storage);
  ReadMembersAhead(files.user_file, storage);
  std::size_t from = 0;
  std::size_t first_slot = 0;
  for (Group group = NextGroup(entries, from); group.start < group.end;
       group = NextGroup(entries, from)) {
    ListGroup(check, entries, group, first_slot, files, storage);
    first_slot += group.end - group.start;
  }
  for (const KeyEntry& entry : entries)
    storage.member_slot[entry.record_number()] = 0;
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
