// Host errno values as the error codes of the kernel services (internal).
#pragma once

#include <cerrno>

#include "platform/os2def.h"

namespace kernel {

constexpr USHORT ERROR_INVALID_FUNCTION = 1;
constexpr USHORT ERROR_NOT_SUPPORTED = 50;
constexpr USHORT ERROR_NEGATIVE_SEEK = 131;
constexpr USHORT ERROR_ENVVAR_NOT_FOUND = 203;
constexpr USHORT ERROR_INVALID_LEVEL = 124;

// An error of opening or querying a host file.
inline USHORT OpenErrorFromErrno(int error) {
  switch (error) {
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
    case EXDEV:  // the path would leave the machine's drive folders
    case ELOOP: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS: return ERROR_ACCESS_DENIED;
    case EMFILE:
    case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case ENOSPC:
    case EDQUOT: return ERROR_DISK_FULL;
    case ENAMETOOLONG: return ERROR_INVALID_NAME;
    default: return ERROR_ACCESS_DENIED;
  }
}

// An error of writing, flushing or renaming a host file.
inline USHORT WriteErrorFromErrno(int error) {
  switch (error) {
    case ENOSPC:
    case EDQUOT: return ERROR_DISK_FULL;
    case EACCES:
    case EPERM:
    case EROFS: return ERROR_ACCESS_DENIED;
    default: return ERROR_WRITE_FAULT;
  }
}

}  // namespace kernel
