// What the console needs of each platform.
#pragma once

namespace twinsift::platform {

// Opens the null device onto every standard channel that is closed, so that
// no file the program opens later takes the place of one.
void GuardStandardChannels();

// Notes Ctrl-C (and Ctrl-Break, where there is one) instead of ending the
// program, keeps a closed pipe and a file-size limit from killing it, and
// ends it at once on a second break while the first waits.
void InstallBreakHandler();

enum class Break {
  kNone,
  kShown,     // the terminal has shown "^C" already, as it echoed the key
  kNotShown,  // sent by another program, or not to an echoing terminal
};
// The break noted since the last call, if any.
Break TakeBreak();

// Clears the screen, cursor at the top left, when standard output is a
// terminal; does nothing otherwise. Returns the platform error, 0 if none.
int ClearTerminal();

}  // namespace twinsift::platform
