// What the console needs of each platform.
#pragma once

namespace twinsift::platform {

// Notes Ctrl-C (and Ctrl-Break, where there is one) instead of ending the
// program, and keeps a closed pipe from killing it.
void InstallBreakHandler();
// True once for every break noted since the last call.
bool TakeBreak();
// Clears the screen, cursor at the top left, when standard output is a
// terminal; does nothing otherwise. Returns the platform error, 0 if none.
int ClearTerminal();

}  // namespace twinsift::platform
