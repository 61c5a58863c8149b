/*
 * Keeps the listing thread and its helpers in step through counts that run on from one listing to
 * the next. After Start, each listing goes through Begin, then AwaitLines and Release for its
 * groups in index order, then End; Finish comes last. Begin publishes the listing and shares the
 * reading with the helpers, which then order and format their groups. Each helper puts its lines
 * in a circular text, where Release makes room again.
 */
#include "app/groups_ahead.h"

#include <algorithm>

namespace twinsift {

DupEntry ListedMember(RecordView record, std::uint16_t record_number) {
  const UserRec user = DecodeUserRec(record);
  return {PString<kListedNameLength>{user.name}, PString<kListedPhoneLength>{user.phone},
          PString<kListedPasswordLength>{user.password}, record_number, user.birthdate};
}

bool ReadWhole(std::span<const DupEntry> members) {
  return std::none_of(members.begin(), members.end(),
                      [](const DupEntry& member) { return member.record_number == 0; });
}

void GroupsAhead::Start(std::span<DupEntry> members) {
  listing_ = {};
  storage_ = members;
  handed_ = 0;
  started_ = 0;
  begun_.RaiseTo(0);
  read_.RaiseTo(0);
  cleared_.RaiseTo(0);
  for (std::uint32_t h = 0; h < kHelpers; ++h) {
    Helper& helper = helpers_[h];
    helper.owner = this;
    helper.first = h;
    helper.base = 0;
    helper.ordered.RaiseTo(0);
    helper.finished.RaiseTo(0);
    helper.produced = 0;
    helper.consumed.RaiseTo(0);
    // The fields above are set first because Work uses them as soon as it runs. A helper that
    // fails to start is skipped by every wait on it, and AwaitLines leaves its groups to the
    // caller.
    helper.started = os::Os().start_thread(Work, &helper, &helper.thread);
    if (helper.started) ++started_;
  }
}

void GroupsAhead::Begin(const Listing& listing) {
  // Needed before the first listing only: a helper still clearing its part of the storage could
  // wipe out a member that had just been read.
  if (handed_ == 0) cleared_.AwaitAtLeast(started_);
  // listing_ still holds the listing before, so this must precede the assignment below. With 10
  // groups there, helpers 0 and 1 add 3 each, and helpers 2 and 3 add 2.
  for (Helper& helper : helpers_)
    helper.base += ShareOf(helper, listing_.groups.size());
  listing_ = listing;
  Plan();
  // Reset before begun_ is raised, since a helper that sees the new count starts taking stretches
  // at once.
  next_stretch_.store(0, std::memory_order_relaxed);
  begun_.RaiseTo(++handed_);
  ReadStretches(buffer_);
  AwaitRead();
}

void GroupsAhead::ReadStretches(ReadBuffer& buffer) {
  for (std::uint32_t part = next_stretch_.fetch_add(1, std::memory_order_relaxed);
       part < kStretches; part = next_stretch_.fetch_add(1, std::memory_order_relaxed)) {
    ReadStretch(part, buffer);
    // Counted even when ReadStretch gave up early; otherwise a failed read would leave AwaitRead
    // waiting forever.
    read_.RaiseByOne();
  }
}

void GroupsAhead::Plan() {
  std::uint32_t first = static_cast<std::uint32_t>(listing_.member_position.size());
  std::uint32_t last = 0;
  for (const Run& group : listing_.groups) {
    for (std::size_t n = group.start; n < group.end; ++n) {
      const std::uint16_t record_number = listing_.entries[n].record_number();
      // Stored as n + 1 so that 0 can mean no member: the member at place 0 is noted as 1.
      listing_.member_position[record_number] = static_cast<std::uint16_t>(n + 1);
      listing_.members[n].record_number = 0;
      first = std::min<std::uint32_t>(first, record_number);
      last = std::max<std::uint32_t>(last, record_number);
    }
  }
  // Members 3 and 9 give the range 3 to before 10. Without members both ends are 0, and every
  // stretch is empty.
  first_member_ = last > 0 ? first : 0;
  end_member_ = last > 0 ? last + 1 : 0;
}

// Waits first, because helpers may still be using the members. listing_ itself is kept, as the
// next Begin needs its group count.
void GroupsAhead::End() {
  AwaitAll();
  for (const KeyEntry& entry : listing_.entries)
    listing_.member_position[entry.record_number()] = 0;
}

std::optional<std::string_view> GroupsAhead::AwaitLines(std::size_t number) {
  const Helper& helper = helpers_[number % kHelpers];
  if (!helper.started) return std::nullopt;
  // Group 9 is the third group of helper 1, so this waits until that helper has done base + 3
  // groups.
  helper.ordered.AwaitAtLeast(helper.base + static_cast<std::uint32_t>(number / kHelpers) + 1);
  const Lines& lines = lines_[number];
  if (!lines.written) return std::nullopt;
  return std::string_view{helper.text.data() + lines.start % kTextSize, lines.size};
}

void GroupsAhead::Release(std::size_t number) {
  const Lines& lines = lines_[number];
  // Gives back everything before the end of these lines, including bytes skipped at the end of the
  // text, so a helper's groups must be released in index order.
  helpers_[number % kHelpers].consumed.RaiseTo(lines.start + lines.size);
}

// Every helper is through with the listing, even one that had no group of
// it: none may take a stretch of the next one for this one.
void GroupsAhead::AwaitAll() {
  for (const Helper& helper : helpers_) {
    if (helper.started) helper.finished.AwaitAtLeast(handed_);
  }
}

void GroupsAhead::Finish() {
  AwaitAll();
  // A listing without a check tells Work to return. It may replace the old one only after
  // AwaitAll, and must be in place before begun_ is raised.
  listing_ = {};
  begun_.RaiseTo(++handed_);
  for (Helper& helper : helpers_) {
    if (helper.started) os::Os().join_thread(helper.thread);
    helper.started = false;
  }
}

void GroupsAhead::AwaitRead() const {
  read_.AwaitAtLeast(handed_ * kStretches);
}

// The number of groups h, h + kHelpers, ... below `groups`.
std::uint32_t GroupsAhead::ShareOf(const Helper& helper, std::size_t groups) {
  const auto count = static_cast<std::uint32_t>(groups);
  return count > helper.first ? (count - helper.first + kHelpers - 1) / kHelpers : 0;
}

// Every reader writes only the places of the members in its own stretch.
void GroupsAhead::ReadStretch(std::uint32_t part, ReadBuffer& buffer) const {
  const Listing& listing = listing_;
  const std::uint64_t span = end_member_ - first_member_;
  // Neighbouring stretches share a bound, so none overlap and no record is lost. For records 1 to
  // 100, part 0 covers 1 to 6 and part 1 covers 7 to 12.
  const auto from = static_cast<std::uint32_t>(first_member_ + span * part / kStretches);
  const auto to = static_cast<std::uint32_t>(first_member_ + span * (part + 1) / kStretches);
  // Rounded down to whole records, so that a full read does not end inside one.
  constexpr std::size_t whole = kReadSize / kUserRecordSize * kUserRecordSize;
  std::uint32_t number = from;
  while (number < to) {
    if (listing.member_position[number] == 0) {
      ++number;
      continue;
    }
    const std::size_t wanted = std::min<std::size_t>(whole, (to - number) * kUserRecordSize);
    const std::span<const unsigned char> records =
        listing.file->ReadAheadInto(number, std::span{buffer}.first(wanted));
    // Gives up the rest of the stretch; its members keep record number 0, by which TakeGroup
    // recognises them.
    if (records.empty()) return;
    const std::uint32_t end =
        std::min(to, number + static_cast<std::uint32_t>(records.size() / kUserRecordSize));
    for (std::uint32_t at = number; at < end; ++at) {
      const std::uint16_t position = listing.member_position[at];
      if (position == 0) continue;
      const RecordView record{records.data() + (at - number) * kUserRecordSize, kUserRecordSize};
      listing.members[position - 1u] = ListedMember(record, static_cast<std::uint16_t>(at));
    }
    number = end;
  }
}

// A group's lines never wrap around the end of the text: when they might
// not fit before it, they start over at its beginning.
void GroupsAhead::TakeGroup(Helper& helper, const Listing& listing, std::size_t number) {
  const Run& run = listing.groups[number];
  const std::span<DupEntry> members = listing.members.subspan(run.start, run.end - run.start);
  Lines& lines = lines_[number];
  if (!ReadWhole(members)) {
    lines = {0, 0, false};
    return;
  }
  if (members.size() >= kOrderedFrom) listing.check->order_group(members);
  const auto room = static_cast<std::uint32_t>(GroupLinesRoom(members.size()));
  std::uint32_t start = helper.produced;
  // With start at 110000 and room 6000, the lines would pass 114688, so start moves up to 114688,
  // which is offset 0. The wait below is then for 6000 consumed bytes. It cannot ask for more than
  // this helper has produced, because the skipped bytes and the room together fit in the text.
  if (start % kTextSize + room > kTextSize) start += kTextSize - start % kTextSize;
  if (start + room > kTextSize) helper.consumed.AwaitAtLeast(start + room - kTextSize);
  const auto size =
      static_cast<std::uint32_t>(PutGroupLines(members, helper.text.data() + start % kTextSize));
  lines = {start, size, true};
  helper.produced = start + size;
}

// Each listing: the helper's stretch, then, once every stretch is read, its
// groups in index order. Before the first, its part of the storage.
void GroupsAhead::Work(void* helper) {
  Helper& self = *static_cast<Helper*>(helper);
  GroupsAhead& owner = *self.owner;
  const std::size_t size = owner.storage_.size();
  // Both bounds come from the same product, so the parts adjoin without gaps: 10 places split into
  // 2, 3, 2 and 3.
  const std::span<DupEntry> part =
      owner.storage_.subspan(size * self.first / kHelpers,
                             size * (self.first + 1) / kHelpers - size * self.first / kHelpers);
  for (DupEntry& member : part)
    member.record_number = 0;
  owner.cleared_.RaiseByOne();
  std::uint32_t ordered = 0;
  for (std::uint32_t begun = 1;; ++begun) {
    owner.begun_.AwaitAtLeast(begun);
    const Listing listing = owner.listing_;
    if (listing.check == nullptr) return;
    owner.ReadStretches(self.buffer);
    // A group's members can lie in any stretch, including one another thread is still reading.
    owner.read_.AwaitAtLeast(begun * kStretches);
    for (std::size_t number = self.first; number < listing.groups.size(); number += kHelpers) {
      owner.TakeGroup(self, listing, number);
      // Raised after the group's entry in lines_ is set, and for groups left to the caller too,
      // since AwaitLines waits for this count before it looks there.
      self.ordered.RaiseTo(++ordered);
    }
    self.finished.RaiseTo(begun);
  }
}

}  // namespace twinsift
