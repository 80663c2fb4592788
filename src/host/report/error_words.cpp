/*
 * Maps known error codes to fixed words through a switch and appends the number. An unlisted code
 * still gives a usable text, made of the number alone.
 */
#include "host/report/error_words.h"

namespace host {

std::string ErrorWords(USHORT code) {
  // Set by each listed case; the default returns at once, so it is never null when the string is
  // built from it below.
  const char* words = nullptr;
  switch (code) {
    case ERROR_FILE_NOT_FOUND: words = "file not found"; break;
    case ERROR_PATH_NOT_FOUND: words = "path not found"; break;
    case ERROR_TOO_MANY_OPEN_FILES: words = "too many open files"; break;
    case ERROR_ACCESS_DENIED: words = "access denied"; break;
    case ERROR_INVALID_HANDLE: words = "invalid handle"; break;
    case ERROR_NOT_ENOUGH_MEMORY: words = "not enough memory"; break;
    case ERROR_INVALID_DRIVE: words = "no such drive"; break;
    case ERROR_WRITE_FAULT: words = "write fault"; break;
    case ERROR_READ_FAULT: words = "read fault"; break;
    case ERROR_SHARING_VIOLATION: words = "the file is in use (sharing violation)"; break;
    case ERROR_FILE_EXISTS: words = "the file exists"; break;
    case ERROR_INVALID_PARAMETER: words = "invalid parameter"; break;
    case ERROR_OPEN_FAILED: words = "the file cannot be opened"; break;
    case ERROR_DISK_FULL: words = "the disk is full"; break;
    case ERROR_INVALID_NAME: words = "invalid name"; break;
    // An unlisted code 999 gives "error 999", without the parentheses used after words.
    default: return "error " + std::to_string(code);
  }
  return std::string(words) + " (error " + std::to_string(code) + ")";
}

}  // namespace host
