// Runs the built twinsift binary in a directory of its own and collects what
// it printed, as an operator would see it.
#pragma once

#include <string>
#include <vector>

#include "temp_dir.h"

namespace twinsift::e2e {

struct RunResult {
  int exit_code = -1;  // -1 when the program died of a signal
  int signal = 0;
  bool timed_out = false;  // killed after the run's timeout
  bool skipped = false;    // the run could not be set up as asked (without_dev, not root)
  std::string screen;      // standard output
  std::string errors;      // standard error
};

struct RunOptions {
  std::string stdout_path;          // standard output to this file instead of a capture
  std::string stderr_path;          // standard error to this file instead of a capture
  bool append = false;              // those two opened for appending, not cut to nothing
  bool close_stdout = false;        // start with standard output closed
  bool close_stderr = false;        // start with standard error closed
  bool stdout_broken_pipe = false;  // standard output a pipe whose reader is gone
  bool stdout_terminal = false;     // standard output a pseudo-terminal
  // Ctrl-C sent once the first check's progress line is on the screen.
  bool interrupt_in_first_check = false;
  bool interrupt_twice = false;  // and at once a second time
  // The line whose arrival sends the break.
  std::string break_cue = "Checking for duplicate phone numbers.";
  bool ignore_sigint = false;  // started with SIGINT ignored, as a shell's background job
  bool block_sigpipe = false;  // started with SIGPIPE blocked, as some parents start it
  unsigned run_as_uid = 0;     // run as this user and group id (root only), 0 as we are
  bool without_dev = false;    // in a mount namespace whose /dev is empty (root only)
  // Standard input and output a pseudo-terminal that is the program's
  // controlling terminal, echoing control characters, and Ctrl-C typed on
  // it once the first check's progress line is on the screen.
  bool ctrl_c_typed_on_terminal = false;
  // With it: once the cue has come, nothing more is read until the program
  // waits in a write for the terminal's reader; then Ctrl-C is typed.
  bool ctrl_c_once_blocked = false;
  // Standard input: these bytes, from a file, instead of the null device.
  std::string input;
  // Standard input and output a pseudo-terminal that is the program's
  // controlling terminal, and each of these keys typed on it in turn, once
  // the screen shows `key_cue` once more and the program waits for input.
  std::string keys;
  std::string key_cue = "q quit:";
  std::vector<std::string> arguments;  // after the program's name
  std::string binary;                  // this program instead of the build's, when set
  long file_size_limit = 0;            // RLIMIT_FSIZE in bytes, 0 for none
  long stack_limit = 0;                // RLIMIT_STACK in bytes, 0 for none
  long open_files_limit = 0;           // RLIMIT_NOFILE, 0 for none
  long address_space_limit = 0;        // RLIMIT_AS in bytes, 0 for none
  int timeout_seconds = 30;            // then the program is killed
};

// The program under test is the build's own twinsift, unless the environment
// names another: TWINSIFT_E2E_BINARY (for example a twinsift.exe), run through
// TWINSIFT_E2E_RUNNER when set (for example wine64). TWINSIFT_E2E_PLATFORM=windows
// says that its screen lines end with CR LF; RunTwinsift checks that every
// line does and hands the tests the text with LF line ends.
bool TargetIsWindows();

RunResult RunTwinsift(const std::string& dir, const RunOptions& options = {});

// twinsift started in `dir` and left running, its standard input a pipe
// from the test and its standard output a pipe to it, for what must happen
// while it waits (a second program started meanwhile).
class RunningTwinsift {
 public:
  RunningTwinsift(const std::string& dir, const std::vector<std::string>& arguments);
  ~RunningTwinsift();
  RunningTwinsift(const RunningTwinsift&) = delete;
  RunningTwinsift& operator=(const RunningTwinsift&) = delete;

  // Reads its standard output until `text` has come, for at most ten
  // seconds; false if it never did.
  bool WaitFor(const std::string& text);
  // Writes `text` to its standard input.
  void Type(const std::string& text);
  // Sends it SIGINT, as Ctrl-C would.
  void Interrupt();
  // Closes its standard input and waits for its end: its exit code.
  int Finish();
  const std::string& screen() const { return screen_; }

 private:
  int pid_ = -1;
  int input_ = -1;
  int output_ = -1;
  std::string screen_;
};

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

}  // namespace twinsift::e2e
