/*
 * Reads the user file once per check and leaves that check's keys sorted in one of three shared
 * indexes. Start launches threads that work through the later checks in RunAll; the caller then
 * pairs Take with Release in rising check order, and Finish joins the threads. Three tallies carry
 * the order between them: done_ hands over a sorted index, released_ gives its room back to a
 * later pass, and taken_ lets a failed pass stop the program.
 */
#include "app/key_passes.h"

#include <span>

#include "app/sorting.h"
#include "runtime/run_error.h"

namespace twinsift {

void CollectKeys(const Check& check, const char* user_file_name, UserFile& file, KeyIndex& index) {
  index.count = 0;
  file.Open(user_file_name);
  if (!file.AtEnd()) file.SkipNext();
  while (index.count < kKeyIndexCapacity && !file.AtEnd()) {
    const std::uint64_t number = file.NextRecordNumber();
    const RecordView record = file.ReadNext();
    if (number == 0) continue;
    index.entries[index.count] =
        KeyEntry{check.key(DecodeUserRec(record)), static_cast<std::uint16_t>(number)};
    ++index.count;
  }
  file.SkipToEnd();
  file.Close();
}

void KeyPasses::Start(const char* user_file_name, StopGate let_out, void* context) {
  user_file_name_ = user_file_name;
  let_out_ = let_out;
  let_out_context_ = context;
  taken_.RaiseTo(0);
  released_.RaiseTo(0);
  for (os::Tally& done : done_)
    done.RaiseTo(0);
  for (std::size_t h = 0; h < kHelpers; ++h) {
    Helper& helper = helpers_[h];
    helper.passes = this;
    helper.first = h + 1;
    helper.file.ReadAtMost(kReadSize);
    helper.started = os::Os().start_thread(RunAll, &helper, &helper.thread);
  }
}

KeyPasses::Helper* KeyPasses::HelperOf(std::size_t number) {
  // The inverse of the split in RunAll: check 4 gives (4 - 1) % 3 = 0, the helper that runs passes
  // 1 and 4.
  Helper* helper = number == 0 ? nullptr : &helpers_[(number - 1) % kHelpers];
  return helper != nullptr && helper->started ? helper : nullptr;
}

const KeyIndex& KeyPasses::Take(std::size_t number, UserFile& file) {
  if (HelperOf(number) == nullptr) {
    Run(number, file);
    return IndexOf(number);
  }
  // Raised before the wait: a failed pass sits in HoldStop until this tally passes it and will not
  // raise done_.
  taken_.RaiseTo(static_cast<std::uint32_t>(number + 1));
  done_[number].AwaitAtLeast(1);
  return IndexOf(number);
}

void KeyPasses::Release(std::size_t number) {
  released_.RaiseTo(static_cast<std::uint32_t>(number + 1));
}

void KeyPasses::Finish() {
  for (Helper& helper : helpers_) {
    if (helper.started) os::Os().join_thread(helper.thread);
    helper.started = false;
  }
}

void KeyPasses::Run(std::size_t number, UserFile& file) {
  KeyIndex& index = IndexOf(number);
  CollectKeys(kChecks[number], user_file_name_, file, index);
  SortKeyIndex({index.entries.data(), index.count});
}

// A pass that fails waits until its check takes the keys: the program is
// then at the pass.
void KeyPasses::HoldStop(void* helper) {
  const Helper& self = *static_cast<const Helper*>(helper);
  self.passes->taken_.AwaitAtLeast(static_cast<std::uint32_t>(self.running + 1));
  self.passes->let_out_(self.passes->let_out_context_);
}

void KeyPasses::RunAll(void* helper) {
  Helper& self = *static_cast<Helper*>(helper);
  KeyPasses& passes = *self.passes;
  SetStopGate(HoldStop, helper);
  for (std::size_t number = self.first; number < kChecks.size(); number += kHelpers) {
    if (number >= kIndexes) {
      // Pass 4 fills index 1, so it waits for a tally of 2, which Release(1) gives.
      passes.released_.AwaitAtLeast(static_cast<std::uint32_t>(number - kIndexes + 1));
    }
    // Set before the pass runs, because HoldStop reads it to know which check to wait for.
    self.running = number;
    passes.Run(number, self.file);
    passes.done_[number].RaiseTo(1);
  }
}

}  // namespace twinsift
