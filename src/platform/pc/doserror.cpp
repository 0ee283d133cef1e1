// DOS error numbers of host failures, and the last one of a directory
// search, program start or attribute call.
#include <cerrno>

#include "platform/pc/dosfs.h"

namespace plat {

int16_t DOSERROR = 0;

int dos_error_from_errno(int err, int fallback) {
  switch (err) {
    case ENOENT: return doserr::kFileNotFound;
    case ENOTDIR: case ENAMETOOLONG: case ELOOP: return doserr::kPathNotFound;
    case EMFILE: case ENFILE: return doserr::kTooManyOpenFiles;
    case EACCES: case EPERM: case EROFS: case EISDIR: case ETXTBSY: case EEXIST: case ENOTEMPTY:
    case EBUSY:
      return doserr::kAccessDenied;
    case ENOMEM: return doserr::kNotEnoughMemory;
    case EXDEV: return doserr::kNotSameDevice;
    case ENOSPC: case EFBIG: case EDQUOT: return doserr::kDiskWrite;
    case EIO: return doserr::kDiskRead;
    default: return fallback;
  }
}

int dos_write_error_from_errno(int err) {
  return err == EIO ? doserr::kDiskWrite : dos_error_from_errno(err, doserr::kDiskWrite);
}

}  // namespace plat
