// The program's error numbers, which keep the DOS numbering so that scripts
// written for the host system can rely on them.
#pragma once

#include <cstdint>

namespace twinsift {

constexpr int kErrFileNotFound = 2;
constexpr int kErrPathNotFound = 3;
constexpr int kErrTooManyOpenFiles = 4;
constexpr int kErrAccessDenied = 5;
constexpr int kErrInvalidHandle = 6;
constexpr int kErrShortRead = 100;  // a read that returns less than a whole record
constexpr int kErrDiskFull = 101;   // a write that stores less than it was given
constexpr int kErrWriteProtected = 150;
constexpr int kErrDriveNotReady = 152;
constexpr int kErrWriteFault = 160;
constexpr int kErrReadFault = 161;
constexpr int kErrGeneralFailure = 162;

enum class IoDirection { kRead, kWrite };

// The error number for a platform error code met while reading or writing;
// any code the table does not know is a general failure of the device.
int DosErrorNumber(int platform_error, IoDirection direction);

}  // namespace twinsift
