// Runs the built twinsift binary in a directory of its own and collects what
// it printed, as an operator would see it.
#pragma once

#include <string>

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

// A fresh directory under /tmp, removed with everything in it at the end.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }
  void Write(const std::string& name, const std::string& bytes) const;
  std::string Read(const std::string& name) const;
  bool Exists(const std::string& name) const;

 private:
  std::string path_;
};

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);

}  // namespace twinsift::e2e
