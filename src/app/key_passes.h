// The first half of every check, run ahead of the listing: the key pass
// reads every user in sequence, keeps its match key and record number, and
// sorts them by key.
//
// The passes of the later checks run on helper threads while the earlier
// checks are listed, in three indexes that take turns. The program sees
// the passes as if each ran when its check asked for its keys: what the
// world can see of a pass is its failure, and a pass that fails stops the
// program only when its check takes the keys, after everything given
// before.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "app/checks.h"
#include "app/key_index.h"
#include "runtime/os.h"
#include "runtime/run_error.h"
#include "runtime/tally.h"
#include "userfile/user_file.h"

namespace twinsift {

// Record 0 is skipped; users after the 10000th are read to the end of the
// file but not entered. A user's number is its record's position, so that
// record 0 is never taken for a user, even when the file was still empty
// at the first end test and had records at the next.
void CollectKeys(const Check& check, const char* user_file_name, UserFile& file, KeyIndex& index);

class KeyPasses {
 public:
  // The read size of a key pass: the part of the record file's buffer it
  // fills, and so the only part the system gives memory to.
  static constexpr std::size_t kReadSize = 32 * 1024;

  // Starts the passes of the checks after the first on helper threads
  // where they can be had. A pass that fails waits until its check takes
  // the keys, then calls `let_out` to let out what the program gave
  // before, and stops the program.
  void Start(const char* user_file_name, StopGate let_out, void* context);
  // The sorted keys of kChecks[number]; the checks take them in order.
  // The first pass, and one that has no helper, runs here, through `file`.
  // Valid until released.
  const KeyIndex& Take(std::size_t number, UserFile& file);
  void Release(std::size_t number);
  // Returns once the helpers are done.
  void Finish();

 private:
  // The first pass is the one the program waits for anyway: it runs at
  // once, on the thread that takes it, while the helpers start. Helper h
  // runs the passes h + 1, h + 1 + kHelpers, ...; each pass fills the index
  // number mod kIndexes, so that it waits only for the index that its
  // check took kIndexes passes before.
  static constexpr std::size_t kHelpers = 3;
  static constexpr std::size_t kIndexes = 3;

  struct Helper {
    KeyPasses* passes = nullptr;
    std::size_t first = 0;
    bool started = false;
    os::Thread thread = 0;
    std::size_t running = 0;  // the pass it is on
    UserFile file;
  };

  static void RunAll(void* helper);
  static void HoldStop(void* helper);
  void Run(std::size_t number, UserFile& file);
  Helper* HelperOf(std::size_t number);
  KeyIndex& IndexOf(std::size_t number) { return indexes_[number % kIndexes]; }

  const char* user_file_name_ = nullptr;
  StopGate let_out_ = nullptr;
  void* let_out_context_ = nullptr;
  os::Tally taken_;     // passes the checks asked for
  os::Tally released_;  // indexes given back
  std::array<os::Tally, kCheckCount> done_;
  std::array<Helper, kHelpers> helpers_;
  std::array<KeyIndex, kIndexes> indexes_{};
};

}  // namespace twinsift
