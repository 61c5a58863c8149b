// Runs the built twinsift binary in a directory of its own and collects what
// it printed, as an operator would see it.
#pragma once

#include <string>

#include "temp_dir.h"

namespace twinsift::e2e {

struct RunResult {
  int exit_code = -1;  // -1 when the program died of a signal
  int signal = 0;
  std::string screen;  // standard output
  std::string errors;  // standard error
};

struct RunOptions {
  std::string stdout_path;              // standard output to this file instead of a capture
  bool close_stdout = false;            // start with standard output closed
  bool stdout_broken_pipe = false;      // standard output a pipe whose reader is gone
  bool stdout_terminal = false;         // standard output a pseudo-terminal
  bool interrupt_after_banner = false;  // Ctrl-C once the banner is on the screen
};

// The program under test is the build's own twinsift, unless the environment
// names another: TWINSIFT_E2E_BINARY (for example a twinsift.exe), run through
// TWINSIFT_E2E_RUNNER when set (for example wine64). TWINSIFT_E2E_PLATFORM=windows
// says that its screen lines end with CR LF; RunTwinsift checks that every
// line does and hands the tests the text with LF line ends.
bool TargetIsWindows();

RunResult RunTwinsift(const std::string& dir, const RunOptions& options = {});

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

}  // namespace twinsift::e2e
