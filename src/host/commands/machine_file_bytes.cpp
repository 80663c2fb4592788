/*
 * Reads and writes whole machine files with the Dos calls, in blocks, because one call's length is
 * a 16-bit USHORT. An absent value stands for an absent file in both directions, so what
 * CurrentBytes returned can be given to PutBytes to bring that state back.
 */
#include "host/commands/machine_file_bytes.h"

#include <algorithm>

#include "platform/kernel/doscalls.h"

namespace host {

std::optional<std::string> CurrentBytes(const std::string& dosPath, USHORT* rc) {
  HFILE handle = 0;
  USHORT action = 0;
  *rc = DosOpen(dosPath.c_str(), &handle, &action, 0, FILE_NORMAL, OPEN_ACTION_OPEN_IF_EXISTS | OPEN_ACTION_FAIL_IF_NEW,
                OPEN_ACCESS_READONLY | OPEN_SHARE_DENYNONE, 0);
  if (*rc != NO_ERROR) {
    // A file that is not there fails the open with 110 (fail if new).
    if (*rc == ERROR_FILE_NOT_FOUND || *rc == ERROR_PATH_NOT_FOUND || *rc == ERROR_OPEN_FAILED) *rc = NO_ERROR;
    return std::nullopt;
  }
  std::string bytes;
  char buffer[32768];
  for (;;) {
    USHORT got = 0;
    *rc = DosRead(handle, buffer, sizeof buffer, &got);
    if (*rc != NO_ERROR || got == 0) break;
    bytes.append(buffer, got);
  }
  DosClose(handle);
  // Bytes read before an error are dropped, so a caller cannot take part of a file for the whole.
  if (*rc != NO_ERROR) return std::nullopt;
  return bytes;
}

USHORT PutBytes(const std::string& dosPath, const std::optional<std::string>& bytes) {
  // Only an absent value deletes; an empty string leaves an existing file with no bytes.
  if (!bytes) return DosDelete(dosPath.c_str(), 0);
  HFILE handle = 0;
  USHORT action = 0;
  USHORT rc = DosOpen(dosPath.c_str(), &handle, &action, 0, FILE_NORMAL,
                      OPEN_ACTION_REPLACE_IF_EXISTS | OPEN_ACTION_CREATE_IF_NEW,
                      OPEN_ACCESS_WRITEONLY | OPEN_SHARE_DENYREADWRITE, 0);
  if (rc != NO_ERROR) return rc;
  for (std::size_t done = 0; rc == NO_ERROR && done < bytes->size();) {
    // 32768 fits a USHORT, so the cast loses nothing: 70000 bytes go out as 32768, 32768 and 4464.
    USHORT length = static_cast<USHORT>(std::min<std::size_t>(bytes->size() - done, 32768));
    USHORT written = 0;
    rc = DosWrite(handle, bytes->data() + done, length, &written);
    done += written;
  }
  USHORT closed = DosClose(handle);
  // The file is closed even after a failed write, and the write's error takes precedence over the
  // close's.
  return rc != NO_ERROR ? rc : closed;
}

}  // namespace host
