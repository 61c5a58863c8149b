#include <windows.h>

#include <atomic>
#include <cstdlib>

#include "runtime/console.h"
#include "runtime/os.h"
#include "runtime/os_shared.h"

namespace twinsift::os::system {
namespace {

// Set by the console's control thread, read by the program's. The console
// does not echo Ctrl-C, so the program shows it.
std::atomic<bool> break_pending{false};

// A second break does not wait for the next screen write.
BOOL WINAPI NoteBreak(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  if (break_pending.exchange(true)) {
    DWORD written = 0;
    ::WriteFile(::GetStdHandle(STD_OUTPUT_HANDLE), "^C\r\n", 4, &written, nullptr);
    std::_Exit(kBreakExitCode);
  }
  return TRUE;
}

}  // namespace

bool GuardStandardChannels() {
  bool output_closed = false;
  for (const DWORD channel : {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE}) {
    const HANDLE handle = ::GetStdHandle(channel);
    if (handle != nullptr && handle != INVALID_HANDLE_VALUE) continue;
    output_closed = output_closed || channel == STD_OUTPUT_HANDLE;
    const HANDLE null =
        ::CreateFileA("NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (null != INVALID_HANDLE_VALUE) ::SetStdHandle(channel, null);
  }
  return output_closed;
}

// A process started with Ctrl-C ignored (SetConsoleCtrlHandler(NULL, TRUE)
// in its parent, or a new process group) keeps ignoring it: adding a
// handler leaves that flag alone, and the system then calls no handler for
// Ctrl-C, only for Ctrl-Break.
void InstallBreakHandler() {
  ::SetConsoleCtrlHandler(NoteBreak, TRUE);
}

bool IsClosedReader(int error) {
  return error == ERROR_BROKEN_PIPE || error == ERROR_NO_DATA || error == ERROR_PIPE_NOT_CONNECTED;
}

// Windows has no SIGPIPE: a filter whose reader has gone ends quietly.
void EndForClosedReader() {
  std::_Exit(0);
}

// A pipe whose writer has gone, like a file, has come to its end.
IoResult ReadInput(unsigned char* into, std::size_t size) {
  if (break_pending.load()) return {0, kBroken};
  const auto want = static_cast<DWORD>(size > 0x10000 ? 0x10000 : size);
  DWORD got = 0;
  if (!::ReadFile(::GetStdHandle(STD_INPUT_HANDLE), into, want, &got, nullptr)) {
    const DWORD error = ::GetLastError();
    if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) return {0, 0};
    return {0, static_cast<int>(error)};
  }
  if (got == 0 && break_pending.load()) return {0, kBroken};
  return {got, 0};
}

// The next key pressed that types a character, from the console's input
// records, looking for a break this often while none comes: a console may
// take Ctrl-C for a break even with its processing off, and a read would
// wait on.
IoResult NextTypedKey(HANDLE input, unsigned char* key) {
  constexpr DWORD kBreakLookMilliseconds = 250;
  for (;;) {
    if (break_pending.load()) return {0, kBroken};
    const DWORD waited = ::WaitForSingleObject(input, kBreakLookMilliseconds);
    if (waited == WAIT_TIMEOUT) continue;
    if (waited != WAIT_OBJECT_0) return {0, static_cast<int>(::GetLastError())};
    INPUT_RECORD record;
    DWORD got = 0;
    if (!::ReadConsoleInputA(input, &record, 1, &got)) {
      return {0, static_cast<int>(::GetLastError())};
    }
    if (got == 1 && record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown &&
        record.Event.KeyEvent.uChar.AsciiChar != 0) {
      *key = static_cast<unsigned char>(record.Event.KeyEvent.uChar.AsciiChar);
      return {1, 0};
    }
  }
}

// The console's modes are changed only while the key is awaited; with its
// processing of Ctrl-C off, Ctrl-C comes as the key 3. Keys typed before
// the question was shown are dropped: they were not its answer.
IoResult ReadKey(unsigned char* key) {
  const HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
  DWORD saved = 0;
  if (!::GetConsoleMode(input, &saved)) return ReadInput(key, 1);
  constexpr DWORD kLineModes = ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_PROCESSED_INPUT;
  if (!::SetConsoleMode(input, saved & ~kLineModes)) return {0, static_cast<int>(::GetLastError())};
  ::FlushConsoleInputBuffer(input);
  const IoResult result = NextTypedKey(input, key);
  ::SetConsoleMode(input, saved);
  return result;
}

Break TakeBreak() {
  return break_pending.exchange(false) ? Break::kNotShown : Break::kNone;
}

// A console shows the stored code page 437 bytes as they are; one set to
// UTF-8 could say so here.
bool ScreenTakesUtf8() {
  return false;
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

}  // namespace twinsift::os::system
