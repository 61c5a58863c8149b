// The screen: plain text lines on standard output.
//
// A screen clear is sent only when standard output is a terminal. Ctrl-C is
// noted when it arrives and acted on at the next screen write: that write
// shows "^C" and a line end instead, and the program ends with exit code 255.
// A screen write that fails stops the program like any other I/O failure.
#pragma once

#include <array>
#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "runtime/run_error.h"

namespace twinsift {

inline constexpr char kBell = 7;
// The exit code of a run ended by Ctrl-C or Ctrl-Break.
inline constexpr int kBreakExitCode = 255;

// Installs the Ctrl-C handling and guards the standard channels; call once
// before the first screen write. True when standard output was closed.
bool ConsoleStartUp();

void ClearScreen();

// While one is in force, a break shows `text` as it is then, after its
// "^C", before the program ends: what a review had done when it was cut.
class BreakFarewell {
 public:
  explicit BreakFarewell(const std::string* text);
  ~BreakFarewell();
  BreakFarewell(const BreakFarewell&) = delete;
  BreakFarewell& operator=(const BreakFarewell&) = delete;

 private:
  const std::string* before_;
};

// Lines that go to the screen together, in one write: a banner or a summary
// reaches the screen whole, for one system call. Held on the stack, up to
// kScreenLinesRoom bytes; a longer text goes out in pieces as it fills.
// Nothing is shown before Show.
class ScreenLines {
 public:
  // Text within a line.
  ScreenLines& Add(std::string_view text);
  // Text and the screen's line end.
  ScreenLines& EndLine(std::string_view text = {});
  // Writes out what was added; after a break, "^C" instead, and the end.
  void Show();

 private:
  static constexpr std::size_t kScreenLinesRoom = 512;
  std::array<char, kScreenLinesRoom> text_;
  std::size_t used_ = 0;
};

// Standard input, where the operator's answers come from. A break while a
// read waits ends the program as at a screen write, "^C" on the screen; a
// read that fails is an error stop.

// One key typed on the terminal, not echoed; -1 at the end of the input.
// Ctrl-C is a break.
int ReadKey();

// Standard input a line at a time, without its line end (LF, or CR LF).
class InputLines {
 public:
  // The longest line taken, without its line end.
  static constexpr std::size_t kMostLine = 4096;

  // The next line; none at the end of the input, nor past a line longer
  // than kMostLine, which too_long() then says. A last line without its
  // line end is a line all the same. Each byte is looked at once.
  std::optional<std::string> Next();
  bool too_long() const { return too_long_; }

 private:
  std::string pending_;
  std::size_t scanned_ = 0;  // how much of pending_ holds no line end
  bool ended_ = false;
  bool too_long_ = false;
};

// A line on standard error, in one write, best effort: nothing is left to
// report its failure to.
void ErrorLine(std::string_view text);

// A standard channel that is one of `files` itself (`> TWINSIFT.DUP`,
// `2>> USERFILE.DAT`) would mix screen or error lines into that file. It is
// refused as access denied at `site` before anything is written, the error
// line going to a standard channel that is none of them, if one is left.
void RefuseChannelsOnto(std::initializer_list<const char*> files, IoSite site);

// A long list on standard output, in whole lines: on a terminal a line a
// write, so that a break stops the list at once, with at most the line
// being written after the "^C"; elsewhere pieces of about 32 KiB. When the
// list's reader has gone (`| head`, or q in a pager), the list ends at
// once, quietly, as a filter does: the notice for standard error is still
// said, then the program ends (by SIGPIPE on POSIX). Any other failed write
// is the screen's error stop.
class ListOutput {
 public:
  ListOutput();
  // Whole lines, each with the screen's line end, are added here.
  std::string& text() { return text_; }
  // Said on standard error when the list ends, however it ends.
  void SetNotice(std::string notice) { notice_ = std::move(notice); }
  // Writes out what is due.
  void WriteDue();
  // Writes out the rest, then the notice.
  void Finish();

 private:
  void WriteOut(std::string_view piece);
  void WriteLines();

  std::string text_;
  std::string notice_;
  bool by_line_;
};

}  // namespace twinsift
