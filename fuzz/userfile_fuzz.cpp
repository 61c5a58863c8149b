// Fuzz target: a whole user data file through the five checks and through
// the pair list, in memory. Either the report and the list come out, or the
// run stops with a stated error: in memory the only possible one is the
// short read of a partial record. No stored byte reaches the screen as a
// control code.
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>

#include "checks/scan.h"
#include "pairs/list/pairs_mode.h"
#include "pairs/review/verdict_file.h"
#include "runtime/os.h"
#include "runtime/os_shared.h"
#include "userfile/user_record.h"

namespace {

using namespace twinsift;

constexpr os::Handle kUserFileHandle = 3;
constexpr os::Handle kReportHandle = 4;
constexpr std::size_t kReportLimit = 8 << 20;

std::span<const std::uint8_t> user_file;
std::string report;
std::string screen;
UserFile user_file_access;
ReportFile report_file;
ScanStorage storage;

struct Stopped {
  int exit_code;
};

void Require(bool holds) {
  if (!holds) __builtin_trap();
}

os::Calls InMemoryCalls() {
  os::Calls calls = os::SystemCalls();
  calls.open_read = [](const char*, os::Handle* handle) {
    *handle = kUserFileHandle;
    return 0;
  };
  calls.create = [](const char*, const char*, os::Handle* handle) {
    *handle = kReportHandle;
    report.clear();
    return 0;
  };
  calls.read_at = [](os::Handle handle, std::uint64_t offset, unsigned char* into,
                     std::size_t size) {
    Require(handle == kUserFileHandle);
    const std::size_t have = offset < user_file.size() ? user_file.size() - offset : 0;
    const std::size_t count = have < size ? have : size;
    if (count > 0) std::memcpy(into, user_file.data() + offset, count);
    return os::IoResult{count, 0};
  };
  calls.discard_from = [](os::Handle handle, std::uint64_t offset) {
    return os::DiscardByReading(os::Os().read_at, handle, offset);
  };
  calls.write = [](os::Handle handle, const unsigned char* bytes, std::size_t size) {
    if (handle == kReportHandle && report.size() < kReportLimit) {
      report.append(reinterpret_cast<const char*>(bytes), size);
    }
    if (handle == os::kStdOut && screen.size() < kReportLimit) {
      screen.append(reinterpret_cast<const char*>(bytes), size);
    }
    return os::IoResult{size, 0};
  };
  calls.close = [](os::Handle) { return 0; };
  calls.path_kind = [](const char*) { return os::PathKind::kFile; };
  // There are no verdicts in memory.
  calls.open_own_read = [](const char*, os::Handle*) { return ENOENT; };
  calls.is_terminal = [](os::Handle) { return false; };
  calls.terminate = [](int exit_code) { throw Stopped{exit_code}; };
  return calls;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const os::Calls calls = InMemoryCalls();
  os::Os() = calls;
  user_file = {data, size};
  const bool whole_records = size % kUserRecordSize == 0;
  try {
    const bool dups_found =
        RunChecks("TWINSIFT.DUP", {"USERFILE.DAT", user_file_access, report_file}, storage);
    Require(whole_records);
    Require(report.rfind("Possible duplicate users found by Twinsift.\r\n", 0) == 0);
    Require(report.find("Same or similar names:\r\n") != std::string::npos);
    // Member lines, and only they, start with a blank or with record 10000.
    Require(dups_found == (report.find("\r\n ") != std::string::npos ||
                           report.find("\r\n10000 ") != std::string::npos));
  } catch (const Stopped& stop) {
    Require(stop.exit_code == 100 && !whole_records);
  }
  screen.clear();
  try {
    ListPairs("USERFILE.DAT", user_file_access, PairRequest{PairForm::kText, true, {}},
              ApplyListVerdicts);
    Require(whole_records);
    Require(screen.find(" follow the groups.\n") != std::string::npos);
    Require(screen.ends_with(" for the operator's verdict (--review).\n"));
    for (const char c : screen)
      Require(static_cast<unsigned char>(c) >= 0x20 || c == '\n');
  } catch (const Stopped& stop) {
    Require(stop.exit_code == 100 && !whole_records);
  }
  return 0;
}
