// The second half of a check, on helper threads: the members of the groups
// are read again, each into its place, and each group is put in order and
// its lines are put in a text of the helper's own, while the check puts
// the groups before into the report.
//
// The members are read in record order, a stretch of the records at a
// time, by this thread and the helpers, each taking the next stretch that
// nobody has taken; then each helper takes every kHelpers-th group, in
// index order, so that the check waits only for a group it has come to
// before its helper. Reading ahead is best effort: a member that could not be read
// ahead is read when its group is listed, any failure reported there, and
// a group with such a member is left as it is, for the check to order and
// write itself.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "app/checks.h"
#include "app/key_index.h"
#include "report/report_format.h"
#include "runtime/os.h"
#include "runtime/tally.h"
#include "userfile/user_file.h"

namespace twinsift {

// Positions start..end-1 of the sorted index: one group.
struct Run {
  std::uint32_t start;
  std::uint32_t end;
};

// Only a group of three or more members is ordered.
inline constexpr std::size_t kOrderedFrom = 3;

// A member as listed: only the listed lengths of the texts are kept.
DupEntry ListedMember(RecordView record, std::uint16_t record_number);

// True when every member was read ahead: none is left with record number 0.
bool ReadWhole(std::span<const DupEntry> members);

// One check's groups, and where their members go.
struct Listing {
  const Check* check = nullptr;       // none: the end of the run
  std::span<const KeyEntry> entries;  // the sorted index
  std::span<const Run> groups;
  // Each group member's place, by the sorted index; record number 0 until
  // it is read.
  std::span<DupEntry> members;
  // Per record number: 1 + its member's place, or 0 for no member. All 0
  // between listings.
  std::span<std::uint16_t> member_position;
  const UserFile* file = nullptr;  // open for the listing
};

class GroupsAhead {
 public:
  // Starts the helpers; without them, this thread reads every member, and
  // every group is left to the caller. While the first key passes run,
  // the helpers mark every place of `members`, the storage every listing
  // puts members in, as not read: the system's first touch of that memory
  // is then out of the listing's way.
  void Start(std::span<DupEntry> members);
  // Notes where each member goes, reads the members, and returns once all
  // are read ahead that can be; the helpers go on to order the groups.
  void Begin(const Listing& listing);
  // Group `number` of the listing, once its helper is done with it: its
  // lines, valid until released, or none when it was left to the caller.
  std::optional<std::string_view> AwaitLines(std::size_t number);
  // Done with the lines of group `number`.
  void Release(std::size_t number);
  // Returns once the helpers are done with the listing, its member places
  // cleared: the storage may then take the next check's.
  void End();
  // Ends the helpers, once done.
  void Finish();

 private:
  static constexpr std::uint32_t kHelpers = 4;
  // Reads take at most this much at a time, into each reader's own buffer.
  static constexpr std::size_t kReadSize = 32 * 1024;
  using ReadBuffer = std::array<unsigned char, kReadSize>;
  // A helper's lines wait here until the check has put them in the report.
  static constexpr std::uint32_t kTextSize = 112 * 1024;
  // Twice the largest group: what a group skips at the end is less than it.
  static_assert(kTextSize >= 2 * GroupLinesRoom(kDupGroupCapacity), "room for any group");

  // Where a group's lines are in its helper's text, counted in bytes over
  // the whole run; none when the group was left to the caller.
  struct Lines {
    std::uint32_t start;
    std::uint32_t size;
    bool written;
  };

  // Helper h reads stretches, and takes the groups h, h + kHelpers, ... of
  // every listing. It counts each of them, written or left, so that the
  // check can tell from the count whether one is done.
  struct Helper {
    GroupsAhead* owner = nullptr;
    std::uint32_t first = 0;
    bool started = false;
    os::Thread thread = 0;
    std::uint32_t base = 0;      // its groups of the listings before
    os::Tally ordered;           // its groups done, over all listings
    os::Tally finished;          // listings it is through with
    std::uint32_t produced = 0;  // bytes of lines put, its own
    os::Tally consumed;          // bytes of lines the check is done with
    alignas(4096) ReadBuffer buffer{};
    alignas(4096) std::array<char, kTextSize> text{};
  };

  static void Work(void* helper);
  void TakeGroup(Helper& helper, const Listing& listing, std::size_t number);
  void Plan();
  void AwaitAll();
  static std::uint32_t ShareOf(const Helper& helper, std::size_t groups);
  // The member records in this many stretches: a reader that starts late
  // finds the others already at work, and takes less.
  static constexpr std::uint32_t kStretches = 16;
  // Reads stretches nobody has taken, until none is left.
  void ReadStretches(ReadBuffer& buffer);
  // Stretch `part` of kStretches of the member records.
  void ReadStretch(std::uint32_t part, ReadBuffer& buffer) const;
  void AwaitRead() const;

  Listing listing_;
  // The records from first_member_ to before end_member_ hold every member.
  std::uint32_t first_member_ = 0;
  std::uint32_t end_member_ = 0;
  std::span<DupEntry> storage_;
  os::Tally cleared_;                           // helpers done clearing the storage
  std::uint32_t handed_ = 0;                    // listings handed over, by the listing thread
  std::uint32_t started_ = 0;                   // helpers started
  os::Tally begun_;                             // listings handed over
  std::atomic<std::uint32_t> next_stretch_{0};  // of the listing
  os::Tally read_;                              // stretches read, over all listings
  std::array<Helper, kHelpers> helpers_;
  std::array<Lines, kKeyIndexCapacity> lines_{};  // by group number
  alignas(4096) ReadBuffer buffer_{};
};

}  // namespace twinsift
