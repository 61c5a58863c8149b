// The screen: plain text lines on standard output.
//
// A screen clear is sent only when standard output is a terminal. Ctrl-C is
// noted when it arrives and acted on at the next screen write: that write
// shows "^C" and a line end instead, and the program ends with exit code 255.
// A screen write that fails stops the program like any other I/O failure.
#pragma once

#include <string_view>

namespace twinsift {

inline constexpr char kBell = 7;
// The exit code of a run ended by Ctrl-C or Ctrl-Break.
inline constexpr int kBreakExitCode = 255;

// Installs the Ctrl-C handling; call once before the first screen write.
void ConsoleStartUp();

void ClearScreen();
void ScreenWrite(std::string_view text);
void ScreenWriteLine(std::string_view text = {});

// A line on standard error, in one write, best effort: nothing is left to
// report its failure to.
void ErrorLine(std::string_view text);

}  // namespace twinsift
