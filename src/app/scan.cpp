#include "app/scan.h"

#include <algorithm>
#include <optional>
#include <span>
#include <string_view>

#include "app/sorting.h"

namespace twinsift {
namespace {

void ShowProgress(const Check& check, WriteBehind& output) {
  output.ScreenLine({});
  if (!check.progress.empty()) output.ScreenLine(check.progress);
}

// The next group at or after entries[from], advancing `from` past it: a run
// of two or more equal keys, or an empty run when none is left. A run longer
// than a group's capacity comes as consecutive groups of at most that many,
// in index order, so that no member is ever dropped; a group that continues
// such a run may have a single member.
Run NextGroup(std::span<const KeyEntry> entries, std::size_t& from) {
  while (from < entries.size()) {
    const std::size_t start = from;
    const std::size_t limit = std::min(entries.size(), start + kDupGroupCapacity);
    std::size_t end = start + 1;
    while (end < limit && entries[end].key() == entries[start].key())
      ++end;
    const bool continues_run = start > 0 && entries[start - 1].key() == entries[start].key();
    from = end;
    if (end - start >= 2 || continues_run) {
      return {static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(end)};
    }
  }
  return {static_cast<std::uint32_t>(from), static_cast<std::uint32_t>(from)};
}

// Every group of the sorted index, in index order.
std::span<const Run> FindGroups(std::span<const KeyEntry> entries, ScanStorage& storage) {
  std::size_t count = 0;
  std::size_t from = 0;
  for (Run group = NextGroup(entries, from); group.start < group.end;
       group = NextGroup(entries, from)) {
    storage.groups[count++] = group;
  }
  return {storage.groups.data(), count};
}

// Lists one group once its helper is done with it: puts the lines it wrote
// into the report, or, for a group left to it, reads the members not read
// ahead, orders a group of three or more and puts its lines itself.
void ListGroup(const Check& check, std::span<const KeyEntry> entries, const Run& group,
               std::size_t number, const ScanFiles& files, ScanStorage& storage) {
  if (const std::optional<std::string_view> lines = storage.groups_ahead.AwaitLines(number)) {
    files.report.Write(*lines);
    storage.groups_ahead.Release(number);
    return;
  }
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

bool ListGroups(const Check& check, const KeyIndex& sorted, const ScanFiles& files,
                ScanStorage& storage) {
  const std::span<const KeyEntry> entries{sorted.entries.data(), sorted.count};
  files.user_file.Open(files.user_file_name);
  const std::span<const Run> groups = FindGroups(entries, storage);
  storage.groups_ahead.Begin(
      {&check, entries, groups, storage.members, storage.member_position, &files.user_file});
  for (std::size_t number = 0; number < groups.size(); ++number)
    ListGroup(check, entries, groups[number], number, files, storage);
  storage.groups_ahead.End();
  files.user_file.Close();
  return !groups.empty();
}

}  // namespace

bool FindDuplicates(std::size_t number, const ScanFiles& files, ScanStorage& storage) {
  const Check& check = kChecks[number];
  ShowProgress(check, storage.output);
  WriteSectionHead(check.heading, files.report);
  // A key pass that failed stops the program when its keys are taken:
  // what came before goes out first.
  storage.output.HandOver();
  const bool found =
      ListGroups(check, storage.key_passes.Take(number, files.user_file), files, storage);
  storage.key_passes.Release(number);
  return found;
}

namespace {

// An error stop of this thread: the writes given before go out first.
void SettleFirst(void* output) {
  static_cast<WriteBehind*>(output)->Settle();
}

// The same, for a key pass, while this thread waits for its keys.
void AwaitGivenFirst(void* output) {
  static_cast<const WriteBehind*>(output)->AwaitGiven();
}

}  // namespace

// The key passes and the groups run ahead and the writes behind; what the
// world sees comes in the order of a run that does one thing after
// another, and so does an error stop.
bool RunChecks(const char* report_file_name, const ScanFiles& files, ScanStorage& storage) {
  storage.key_passes.Start(files.user_file_name, AwaitGivenFirst, &storage.output);
  files.user_file.ReadAtMost(KeyPasses::kReadSize);
  storage.output.Start();
  SetStopGate(SettleFirst, &storage.output);
  files.report.Create(report_file_name, files.user_file_name, &storage.output);
  WriteTitle(files.report);
  storage.groups_ahead.Start(storage.members);
  bool found = false;
  for (std::size_t number = 0; number < kChecks.size(); ++number) {
    if (FindDuplicates(number, files, storage)) found = true;
  }
  files.report.Close();
  storage.output.Finish();
  SetStopGate(nullptr, nullptr);
  storage.groups_ahead.Finish();
  storage.key_passes.Finish();
  return found;
}

}  // namespace twinsift
