#include "runtime/error_numbers.h"

#include <cerrno>

#ifdef _WIN32
#include <windows.h>
#define ON_POSIX(code) 0
#define ON_WINDOWS(code) code
#else
#define ON_POSIX(code) code
#define ON_WINDOWS(code) 0
#endif

namespace twinsift {
namespace {

// A platform error and the program's error number for it: the POSIX errno
// and the Windows error code of the same failure share a row. A column is 0
// where that platform has no such code, and 0 never matches: it is success.
struct ErrorMapping {
  int posix_errno;
  int windows_error;
  int number;
};

// The one table of platform errors. EIO is left out: it is a read fault or a
// write fault by the direction of the transfer.
constexpr ErrorMapping kErrorTable[] = {
    {ON_POSIX(ENOENT), ON_WINDOWS(ERROR_FILE_NOT_FOUND), kErrFileNotFound},
    {ON_POSIX(ENOTDIR), ON_WINDOWS(ERROR_PATH_NOT_FOUND), kErrPathNotFound},
    {ON_POSIX(ENAMETOOLONG), ON_WINDOWS(ERROR_FILENAME_EXCED_RANGE), kErrPathNotFound},
    {ON_POSIX(ELOOP), 0, kErrPathNotFound},
    {0, ON_WINDOWS(ERROR_INVALID_NAME), kErrPathNotFound},
    {0, ON_WINDOWS(ERROR_DIRECTORY), kErrPathNotFound},
    {ON_POSIX(EMFILE), ON_WINDOWS(ERROR_TOO_MANY_OPEN_FILES), kErrTooManyOpenFiles},
    {ON_POSIX(ENFILE), 0, kErrTooManyOpenFiles},
    {ON_POSIX(EACCES), ON_WINDOWS(ERROR_ACCESS_DENIED), kErrAccessDenied},
    {ON_POSIX(EPERM), 0, kErrAccessDenied},
    {ON_POSIX(EISDIR), 0, kErrAccessDenied},
    {ON_POSIX(ETXTBSY), ON_WINDOWS(ERROR_SHARING_VIOLATION), kErrAccessDenied},
    {ON_POSIX(EBUSY), ON_WINDOWS(ERROR_LOCK_VIOLATION), kErrAccessDenied},
    {ON_POSIX(EBADF), ON_WINDOWS(ERROR_INVALID_HANDLE), kErrInvalidHandle},
    {ON_POSIX(ENOSPC), ON_WINDOWS(ERROR_DISK_FULL), kErrDiskFull},
    {ON_POSIX(EDQUOT), ON_WINDOWS(ERROR_HANDLE_DISK_FULL), kErrDiskFull},
    {ON_POSIX(EFBIG), 0, kErrDiskFull},
    {ON_POSIX(EROFS), ON_WINDOWS(ERROR_WRITE_PROTECT), kErrWriteProtected},
    {ON_POSIX(ENXIO), ON_WINDOWS(ERROR_NOT_READY), kErrDriveNotReady},
    {ON_POSIX(ENODEV), ON_WINDOWS(ERROR_DEV_NOT_EXIST), kErrDriveNotReady},
    {ON_POSIX(ENOMEDIUM), 0, kErrDriveNotReady},
    {ON_POSIX(EPIPE), ON_WINDOWS(ERROR_BROKEN_PIPE), kErrWriteFault},
    {0, ON_WINDOWS(ERROR_NO_DATA), kErrWriteFault},
    {0, ON_WINDOWS(ERROR_PIPE_NOT_CONNECTED), kErrWriteFault},
    {0, ON_WINDOWS(ERROR_WRITE_FAULT), kErrWriteFault},
    {0, ON_WINDOWS(ERROR_READ_FAULT), kErrReadFault},
};

}  // namespace

int DosErrorNumber(int platform_error, IoDirection direction) {
  if (platform_error == 0) return kErrGeneralFailure;
  for (const ErrorMapping& entry : kErrorTable) {
    if (entry.posix_errno == platform_error || entry.windows_error == platform_error) {
      return entry.number;
    }
  }
#ifndef _WIN32
  if (platform_error == EIO)
    return direction == IoDirection::kRead ? kErrReadFault : kErrWriteFault;
#endif
  static_cast<void>(direction);
  return kErrGeneralFailure;
}

}  // namespace twinsift
