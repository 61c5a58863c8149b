// What the console needs of each platform.
#pragma once

namespace twinsift::platform {

// Opens the null device (or, where there is none, something else that
// takes no writes) onto every standard channel that is closed, so that no
// file the program opens later takes the place of one.
void GuardStandardChannels();

// Notes Ctrl-C (and Ctrl-Break, where there is one) instead of ending the
// program, keeps a closed pipe and a file-size limit from killing it, and
// ends it at once on a second break while the first waits. A break that
// the program was started to ignore stays ignored.
void InstallBreakHandler();

// True when a write failed with `error` because its reader has gone.
bool IsClosedReader(int error);
// Ends the program as a filter ends when its reader has gone: by SIGPIPE
// on POSIX, with exit code 0 on Windows. Returns only if that failed.
void EndForClosedReader();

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
