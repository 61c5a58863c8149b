// Code page 437 text shown on a UTF-8 terminal.
#pragma once

#include <string>
#include <string_view>

namespace twinsift {

// Every byte becomes the character code page 437 shows for it on the PC
// screen, in UTF-8: the letters and box drawing of 0x80..0xFF, and for the
// control codes 0x01..0x1F and 0x7F their screen glyphs (a smiley for 0x01,
// a house for 0x7F), so that no stored byte can act on a terminal. 0x00
// shows as a blank.
void AppendUtf8FromCp437(std::string& out, std::string_view cp437);

// The same text with every control code (below 0x20, and 0x7F) replaced by
// '?', for a console that takes the stored bytes as they are.
void AppendStoredPrintable(std::string& out, std::string_view cp437);

}  // namespace twinsift
