#include "runtime/os.h"

#include <array>
#include <cstdlib>
#include <ctime>

#include "runtime/os_shared.h"

namespace twinsift::os {
namespace {

// The C library's clock, the same on both platforms. (The local date would
// take the time zone code, some hundred KiB of it, into every run.)
std::int64_t Now() {
  return static_cast<std::int64_t>(std::time(nullptr));
}

// Ends the program at once; nothing is flushed.
void Terminate(int exit_code) {
  std::_Exit(exit_code);
}

constexpr Calls kSystemCalls = {
    .path_kind = system::KindOfPath,
    .open_read = system::OpenRead,
    .open_own_read = system::OpenOwnRead,
    .create = system::Create,
    .read_at = system::ReadAt,
    .discard_from = system::DiscardFrom,
    .write = system::Write,
    .close = system::Close,
    .is_terminal = system::IsTerminal,
    .screen_takes_utf8 = system::ScreenTakesUtf8,
    .file_of_handle = system::FileOfHandle,
    .file_of_name = system::FileOfName,
    .terminate = Terminate,
    .open_journal = system::OpenJournal,
    .explain_refusal = system::ExplainRefusal,
    .append = system::Append,
    .cut = system::Cut,
    .sync = system::Sync,
    .sync_directory = system::SyncDirectory,
    .now = Now,
    .read_input = system::ReadInput,
    .read_key = system::ReadKey,
    .guard_standard_channels = system::GuardStandardChannels,
    .install_break_handler = system::InstallBreakHandler,
    .take_break = system::TakeBreak,
    .clear_terminal = system::ClearTerminal,
    .is_closed_reader = system::IsClosedReader,
    .end_for_closed_reader = system::EndForClosedReader,
};

}  // namespace

const Calls& SystemCalls() {
  return kSystemCalls;
}

namespace {

// Starts as the platform's own calls; tests replace entries.
Calls current = SystemCalls();

}  // namespace

void End(int exit_code) {
  Os().terminate(exit_code);
  std::_Exit(exit_code);
}

IoResult DiscardByReading(IoResult (*read_at)(Handle, std::uint64_t, unsigned char*, std::size_t),
                          Handle handle, std::uint64_t offset) {
  // Static, not on the stack: the program runs under small stack limits too.
  static unsigned char scratch[64 * 1024];
  IoResult total;
  for (;;) {
    const IoResult piece = read_at(handle, offset + total.bytes, scratch, sizeof scratch);
    total.bytes += piece.bytes;
    total.error = piece.error;
    if (piece.error != 0 || piece.bytes == 0) return total;
  }
}

Calls& Os() {
  return current;
}

bool FileExists(std::string_view name) {
  if (name.empty()) return false;
  // Up to 255 characters and the zero byte that ends the name for the system.
  std::array<char, 256> terminated{};
  name.substr(0, 255).copy(terminated.data(), 255);
  return Os().path_kind(terminated.data()) == PathKind::kFile;
}

}  // namespace twinsift::os
