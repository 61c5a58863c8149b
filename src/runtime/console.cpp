#include "runtime/console.h"

#include <cstdlib>

#include "runtime/console_platform.h"
#include "runtime/dos_errors.h"
#include "runtime/os.h"
#include "runtime/run_error.h"

namespace twinsift {
namespace {

constexpr int kBreakExitCode = 255;

void StopOnFailure(int error) {
  if (error != 0) RunError(DosErrorNumber(error, IoDirection::kWrite), IoSite::kScreenWrite);
}

void WriteRaw(std::string_view text) {
  StopOnFailure(
      os::Os()
          .write(os::kStdOut, reinterpret_cast<const unsigned char*>(text.data()), text.size())
          .error);
}

void CheckBreak() {
  if (!platform::TakeBreak()) return;
  WriteRaw("^C");
  WriteRaw(kPlatformLineEnd);
  os::Os().terminate(kBreakExitCode);
  std::_Exit(kBreakExitCode);
}

}  // namespace

void ConsoleStartUp() {
  platform::InstallBreakHandler();
}

void ClearScreen() {
  CheckBreak();
  StopOnFailure(platform::ClearTerminal());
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
