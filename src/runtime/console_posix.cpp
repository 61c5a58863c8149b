#include <csignal>
#include <string_view>

#include "runtime/console_platform.h"
#include "runtime/os.h"

namespace twinsift::platform {
namespace {

volatile std::sig_atomic_t break_pending = 0;

extern "C" void NoteBreak(int /*signal*/) {
  break_pending = 1;
}

// Cursor home, then erase the whole screen.
constexpr std::string_view kClearSequence = "\x1b[H\x1b[2J";

}  // namespace

void InstallBreakHandler() {
  struct sigaction action = {};
  action.sa_handler = NoteBreak;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
  // A closed pipe must come back as a failed write, not end the program.
  std::signal(SIGPIPE, SIG_IGN);
}

bool TakeBreak() {
  if (break_pending == 0) return false;
  break_pending = 0;
  return true;
}

int ClearTerminal() {
  if (!os::Os().is_terminal(os::kStdOut)) return 0;
  return os::Os()
      .write(os::kStdOut, reinterpret_cast<const unsigned char*>(kClearSequence.data()),
             kClearSequence.size())
      .error;
}

}  // namespace twinsift::platform
