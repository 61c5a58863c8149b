#include <csignal>
#include <cstdlib>

#include "runtime/console.h"
#include "runtime/dos_errors.h"
#include "runtime/os.h"
#include "runtime/run_error.h"

namespace twinsift {
namespace {

volatile std::sig_atomic_t break_pending = 0;

extern "C" void NoteBreak(int /*signal*/) {
  break_pending = 1;
}

constexpr int kBreakExitCode = 255;
// Cursor home, then erase the whole screen.
constexpr std::string_view kClearSequence = "\x1b[H\x1b[2J";

void WriteRaw(std::string_view text) {
  const os::IoResult result =
      os::Os().write(os::kStdOut, reinterpret_cast<const unsigned char*>(text.data()), text.size());
  if (result.error != 0) {
    RunError(DosErrorNumber(result.error, IoDirection::kWrite), IoSite::kScreenWrite);
  }
}

void CheckBreak() {
  if (break_pending == 0) return;
  break_pending = 0;
  WriteRaw("^C");
  WriteRaw(kPlatformLineEnd);
  os::Os().terminate(kBreakExitCode);
  std::_Exit(kBreakExitCode);
}

}  // namespace

void ConsoleStartUp() {
  struct sigaction action = {};
  action.sa_handler = NoteBreak;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
  // A closed pipe must come back as a failed write, not end the program.
  std::signal(SIGPIPE, SIG_IGN);
}

void ClearScreen() {
  CheckBreak();
  if (os::Os().is_terminal(os::kStdOut)) WriteRaw(kClearSequence);
}

void ScreenWrite(std::string_view text) {
  CheckBreak();
  WriteRaw(text);
}

void ScreenWriteLine(std::string_view text) {
  CheckBreak();
  // One write per line, so that a line never reaches the screen in pieces.
  char line[256];
  if (text.size() + kPlatformLineEnd.size() > sizeof line) {
    WriteRaw(text);
    WriteRaw(kPlatformLineEnd);
    return;
  }
  text.copy(line, text.size());
  kPlatformLineEnd.copy(line + text.size(), kPlatformLineEnd.size());
  WriteRaw({line, text.size() + kPlatformLineEnd.size()});
}

}  // namespace twinsift
