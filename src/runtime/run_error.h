// The error stop: every failed input/output operation ends the program at
// once with "Runtime error NNN at SSSS:OOOO." on standard error and NNN as
// the exit code. SSSS:OOOO names the place in the program that failed: the
// unit (segment) and the operation (offset), one fixed code per place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/os.h"

namespace twinsift {

enum class IoSite : std::uint32_t {
  kScreenWrite = 0x0001'0001,
  kInputRead = 0x0001'0002,
  kReportCreate = 0x0002'0001,
  kReportWrite = 0x0002'0002,
  kReportClose = 0x0002'0003,
  kUserFileOpen = 0x0003'0001,
  kUserFileRead = 0x0003'0003,
  kUserFileReadMember = 0x0003'0004,
  kUserFileClose = 0x0003'0005,
};

// "Runtime error NNN at SSSS:OOOO." without the line end.
std::string RunErrorMessage(int number, IoSite site);

// Writes the message and ends the program with `number` as its exit code.
// Buffered report text that was not yet written out stays unwritten.
[[noreturn]] void RunError(int number, IoSite site);
// The same with the message on `channel` (os::kNoChannel: nowhere).
[[noreturn]] void RunErrorOn(os::Handle channel, int number, IoSite site);

// A line on `channel` (standard error, as a rule), in one write, best
// effort: the one writer of error lines, the error stop's among them.
void ErrorLineOn(os::Handle channel, std::string_view text);

// The error stop for an operation the platform refused with
// `platform_error`: the user data file's places and standard input's
// read, all others write.
[[noreturn]] void StopOnOsError(int platform_error, IoSite site);

// Writes all `size` bytes, or stops: with the platform's error, or with a
// full disk when the write stored less and named no error.
void WriteAllOrStop(os::Handle handle, const unsigned char* bytes, std::size_t size, IoSite site);

}  // namespace twinsift
