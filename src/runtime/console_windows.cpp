#include <windows.h>

#include <atomic>

#include "runtime/console_platform.h"
#include "runtime/os.h"

namespace twinsift::platform {
namespace {

// Set by the console's control thread, read by the program's.
std::atomic<bool> break_pending{false};

BOOL WINAPI NoteBreak(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  break_pending = true;
  return TRUE;
}

}  // namespace

void InstallBreakHandler() {
  ::SetConsoleCtrlHandler(NoteBreak, TRUE);
}

bool TakeBreak() {
  return break_pending.exchange(false);
}

int ClearTerminal() {
  const HANDLE screen = ::GetStdHandle(STD_OUTPUT_HANDLE);
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!::GetConsoleScreenBufferInfo(screen, &info)) return 0;  // not a console
  const COORD home = {0, 0};
  const DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
  DWORD done = 0;
  if (!::FillConsoleOutputCharacterA(screen, ' ', cells, home, &done) ||
      !::FillConsoleOutputAttribute(screen, info.wAttributes, cells, home, &done) ||
      !::SetConsoleCursorPosition(screen, home)) {
    return static_cast<int>(::GetLastError());
  }
  return 0;
}

}  // namespace twinsift::platform
