#include <cerrno>

#include "runtime/dos_errors.h"

namespace twinsift {
namespace {

struct ErrorMapping {
  int platform_error;
  int number;
};

// The one table from errno to the program's error numbers. EIO is left out:
// it is a read fault or a write fault by the direction of the transfer.
constexpr ErrorMapping kErrnoTable[] = {
    {ENOENT, kErrFileNotFound},
    {ENOTDIR, kErrPathNotFound},
    {ENAMETOOLONG, kErrPathNotFound},
    {ELOOP, kErrPathNotFound},
    {EMFILE, kErrTooManyOpenFiles},
    {ENFILE, kErrTooManyOpenFiles},
    {EACCES, kErrAccessDenied},
    {EPERM, kErrAccessDenied},
    {EISDIR, kErrAccessDenied},
    {ETXTBSY, kErrAccessDenied},
    {EBUSY, kErrAccessDenied},
    {EBADF, kErrInvalidHandle},
    {ENOSPC, kErrDiskFull},
    {EDQUOT, kErrDiskFull},
    {EFBIG, kErrDiskFull},
    {EROFS, kErrWriteProtected},
    {ENXIO, kErrDriveNotReady},
    {ENODEV, kErrDriveNotReady},
    {ENOMEDIUM, kErrDriveNotReady},
    {EPIPE, kErrWriteFault},
};

}  // namespace

int DosErrorNumber(int platform_error, IoDirection direction) {
  for (const ErrorMapping& entry : kErrnoTable) {
    if (entry.platform_error == platform_error) return entry.number;
  }
  if (platform_error == EIO)
    return direction == IoDirection::kRead ? kErrReadFault : kErrWriteFault;
  return kErrGeneralFailure;
}

}  // namespace twinsift
