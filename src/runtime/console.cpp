#include "runtime/console.h"

#include <cstdlib>
#include <string>

#include "runtime/console_platform.h"
#include "runtime/error_numbers.h"
#include "runtime/os.h"
#include "runtime/run_error.h"

namespace twinsift {
namespace {

void StopOnFailure(int error) {
  if (error != 0) StopOnOsError(error, IoSite::kScreenWrite);
}

void WriteRaw(std::string_view text) {
  WriteAllOrStop(os::kStdOut, reinterpret_cast<const unsigned char*>(text.data()), text.size(),
                 IoSite::kScreenWrite);
}

// One "^C" and a line end on the screen, whoever sent the break.
void CheckBreak() {
  const platform::Break seen = platform::TakeBreak();
  if (seen == platform::Break::kNone) return;
  if (seen == platform::Break::kNotShown) WriteRaw("^C");
  WriteRaw(os::kScreenLineEnd);
  os::Os().terminate(kBreakExitCode);
  std::_Exit(kBreakExitCode);
}

}  // namespace

void ConsoleStartUp() {
  platform::GuardStandardChannels();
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

void ErrorLine(std::string_view text) {
  std::string line{text};
  line += os::kScreenLineEnd;
  static_cast<void>(os::Os().write(os::kStdErr, reinterpret_cast<const unsigned char*>(line.data()),
                                   line.size()));
}

void ScreenWriteLine(std::string_view text) {
  CheckBreak();
  // One write per line, so that a line never reaches the screen in pieces.
  char line[256];
  if (text.size() + os::kScreenLineEnd.size() > sizeof line) {
    WriteRaw(text);
    WriteRaw(os::kScreenLineEnd);
    return;
  }
  text.copy(line, text.size());
  os::kScreenLineEnd.copy(line + text.size(), os::kScreenLineEnd.size());
  WriteRaw({line, text.size() + os::kScreenLineEnd.size()});
}

}  // namespace twinsift
