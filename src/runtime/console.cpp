/*
 * Carries text to the standard channels and input back from them, and ends the run on an OS error
 * or a break. ScreenLines and ListOutput hold text in their own buffers and look for a pending
 * break just before they write; reads learn of one from their result. Both ways lead to
 * EndForBreak, which shows the text that break_farewell points at, if there is one.
 */
#include "runtime/console.h"

#include <algorithm>
#include <string>
#include <utility>

#include "runtime/error_numbers.h"
#include "runtime/os.h"
#include "runtime/run_error.h"

namespace twinsift {
namespace {

// A list goes to a pipe or a file in pieces of about this size.
constexpr std::size_t kListPiece = 32 * 1024;

void StopOnFailure(int error) {
  if (error != 0) StopOnOsError(error, IoSite::kScreenWrite);
}

void WriteRaw(std::string_view text) {
  WriteAllOrStop(os::kStdOut, reinterpret_cast<const unsigned char*>(text.data()), text.size(),
                 IoSite::kScreenWrite);
}

// What a break shows after its "^C", while a BreakFarewell is in force.
const std::string* break_farewell = nullptr;

// One "^C" and a line end on the screen, whoever sent the break.
[[noreturn]] void EndForBreak(os::Break seen) {
  if (seen == os::Break::kNotShown) WriteRaw("^C");
  WriteRaw(os::kScreenLineEnd);
  if (const std::string* farewell = std::exchange(break_farewell, nullptr)) WriteRaw(*farewell);
  os::End(kBreakExitCode);
}

void CheckBreak() {
  const os::Break seen = os::Os().take_break();
  if (seen != os::Break::kNone) EndForBreak(seen);
}

// A read's error, or its break: no bytes are left to take.
void StopOnFailedRead(const os::IoResult& read) {
  if (read.error == os::kBroken) {
    // Taking the break tells whether its "^C" is already on the screen; if none was recorded, it
    // is treated as not shown.
    const os::Break seen = os::Os().take_break();
    EndForBreak(seen == os::Break::kNone ? os::Break::kNotShown : seen);
  }
  if (read.error != 0) StopOnOsError(read.error, IoSite::kInputRead);
}

constexpr unsigned char kCtrlC = 3;

}  // namespace

bool ConsoleStartUp() {
  const bool output_closed = os::Os().guard_standard_channels();
  os::Os().install_break_handler();
  return output_closed;
}

// Only points at the new text, which must outlive this object. Nested farewells must end in
// reverse order, or the text of one already ended comes back into force.
BreakFarewell::BreakFarewell(const std::string* text) : before_(break_farewell) {
  break_farewell = text;
}

BreakFarewell::~BreakFarewell() {
  break_farewell = before_;
}

void ClearScreen() {
  CheckBreak();
  StopOnFailure(os::Os().clear_terminal());
}

ScreenLines& ScreenLines::Add(std::string_view text) {
  while (!text.empty()) {
    // A buffer filled exactly waits until more text comes, so the last piece goes out only with a
    // call to Show.
    if (used_ == text_.size()) Show();
    const std::size_t room = std::min(text.size(), text_.size() - used_);
    text.copy(text_.data() + used_, room);
    used_ += room;
    text.remove_prefix(room);
  }
  return *this;
}

ScreenLines& ScreenLines::EndLine(std::string_view text) {
  return Add(text).Add(os::kScreenLineEnd);
}

void ScreenLines::Show() {
  CheckBreak();
  if (used_ > 0) WriteRaw({text_.data(), used_});
  used_ = 0;
}

int ReadKey() {
  unsigned char key = 0;
  const os::IoResult read = os::Os().read_key(&key);
  StopOnFailedRead(read);
  if (read.bytes == 0) return -1;
  // Ctrl-C can arrive as an ordinary key byte, so it is turned into a break here.
  if (key == kCtrlC) EndForBreak(os::Break::kNotShown);
  return key;
}

std::optional<std::string> InputLines::Next() {
  for (;;) {
    if (const std::size_t end = pending_.find('\n', scanned_); end != std::string::npos) {
      scanned_ = 0;
      if (end > kMostLine) break;
      std::string line = pending_.substr(0, end);
      pending_.erase(0, end + 1);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      return line;
    }
    scanned_ = pending_.size();
    if (scanned_ > kMostLine) break;
    if (ended_) {
      scanned_ = 0;
      if (pending_.empty()) return std::nullopt;
      // Text after the last line end still counts as a line and is returned as it stands, any '\r'
      // included. ended_ stays set, so the next call finds nothing pending and returns nullopt.
      return std::exchange(pending_, {});
    }
    unsigned char chunk[512];
    const os::IoResult read = os::Os().read_input(chunk, sizeof chunk);
    StopOnFailedRead(read);
    ended_ = read.bytes == 0;
    pending_.append(reinterpret_cast<const char*>(chunk), read.bytes);
  }
  // Tells this nullopt from the one at the end of input.
  too_long_ = true;
  pending_.clear();
  return std::nullopt;
}

void ErrorLine(std::string_view text) {
  ErrorLineOn(os::kStdErr, text);
}

namespace {

// The file a standard channel is, if the system can say.
struct Channel {
  explicit Channel(os::Handle handle) : known(os::Os().file_of_handle(handle, &file)) {}
  bool Is(const os::FileId& other) const { return known && file == other; }
  // Declared before known because members are initialised in this order: the call that sets known
  // writes into file, which must exist by then.
  os::FileId file;
  bool known;
};

}  // namespace

// Each channel and each file asked about once.
void RefuseChannelsOnto(std::initializer_list<const char*> files, IoSite site) {
  const Channel out(os::kStdOut);
  const Channel err(os::kStdErr);
  if (!out.known && !err.known) return;
  bool on_out = false;
  bool on_err = false;
  for (const char* name : files) {
    os::FileId file;
    if (!os::Os().file_of_name(name, &file)) continue;
    on_out = on_out || out.Is(file);
    on_err = on_err || err.Is(file);
  }
  if (!on_out && !on_err) return;
  // The message must not land in one of the files: it goes to the error channel if that is clear
  // of them, else to the output, else to kNoChannel.
  const os::Handle channel = !on_err ? os::kStdErr : !on_out ? os::kStdOut : os::kNoChannel;
  RunErrorOn(channel, kErrAccessDenied, site);
}

ListOutput::ListOutput() : by_line_(os::Os().is_terminal(os::kStdOut)) {
  text_.reserve(2 * kListPiece);
}

void ListOutput::WriteDue() {
  if (by_line_) {
    WriteLines();
  } else if (text_.size() >= kListPiece) {
    WriteOut(text_);
    text_.clear();
  }
}

void ListOutput::Finish() {
  if (by_line_) WriteLines();
  if (!text_.empty()) WriteOut(text_);
  text_.clear();
  if (!notice_.empty()) ErrorLine(notice_);
}

void ListOutput::WriteLines() {
  std::size_t from = 0;
  // For "a\nb\nc" this writes two lines and leaves "c" for later text to complete or for Finish to
  // write.
  for (std::size_t end = text_.find('\n'); end != std::string::npos; end = text_.find('\n', from)) {
    WriteOut(std::string_view(text_).substr(from, end + 1 - from));
    from = end + 1;
  }
  text_.erase(0, from);
}

void ListOutput::WriteOut(std::string_view piece) {
  CheckBreak();
  const os::IoResult result = os::Os().write(
      os::kStdOut, reinterpret_cast<const unsigned char*>(piece.data()), piece.size());
  // When the list's reader has gone away, the notice is written here, ahead of the end, instead of
  // in Finish.
  if (result.error != 0 && os::Os().is_closed_reader(result.error)) {
    if (!notice_.empty()) ErrorLine(notice_);
    os::Os().end_for_closed_reader();
  }
  StopOnFailure(result.error);
  // A write that stored less than it was given without an error is taken as a full disk.
  if (result.bytes < piece.size()) RunError(kErrDiskFull, IoSite::kScreenWrite);
}

}  // namespace twinsift
