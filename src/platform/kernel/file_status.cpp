/*
 * Turns the result of a host stat into the packed dates, 32-bit sizes and attribute bits of
 * FILESTATUS, and holds the checks that the path services run around it. StatusOf does no checking
 * of the request, so callers run CheckStatusRequest before they store its result. MissingFileError
 * is for use after a stat has failed, and looks only at the parent folder.
 */
#include "platform/kernel/file_status.h"

#include <ctime>
#include <system_error>

#include "platform/kernel/host_errors.h"
#include "platform/kernel/machine_files.h"

namespace kernel {

namespace {

// Dates count years from 1980; a time before that shows as 1980-01-01.
void SetStamp(std::time_t when, FDATE* date, FTIME* time) {
  std::tm local{};
  localtime_r(&when, &local);
  if (local.tm_year < 80) {
    *date = FDATE{1, 1, 0};
    *time = FTIME{0, 0, 0};
    return;
  }
  date->day = static_cast<USHORT>(local.tm_mday) & 0x1F;
  date->month = static_cast<USHORT>(local.tm_mon + 1) & 0x0F;
  // tm_year counts from 1900, so 2024 is 124 and is stored as 44; seven bits reach 2107.
  date->year = static_cast<USHORT>(local.tm_year - 80) & 0x7F;
  time->twosecs = static_cast<USHORT>(local.tm_sec / 2) & 0x1F;
  time->minutes = static_cast<USHORT>(local.tm_min) & 0x3F;
  time->hours = static_cast<USHORT>(local.tm_hour) & 0x1F;
}

ULONG Clamp(off_t size) { return size > 0xFFFFFFFFLL ? 0xFFFFFFFFUL : static_cast<ULONG>(size < 0 ? 0 : size); }

}  // namespace

FILESTATUS StatusOf(const struct stat& facts) {
  FILESTATUS status{};
  // The earlier of the two times stands in for creation, so creation never shows later than the
  // last write.
  SetStamp(facts.st_ctime < facts.st_mtime ? facts.st_ctime : facts.st_mtime, &status.fdateCreation,
           &status.ftimeCreation);
  SetStamp(facts.st_atime, &status.fdateLastAccess, &status.ftimeLastAccess);
  SetStamp(facts.st_mtime, &status.fdateLastWrite, &status.ftimeLastWrite);
  if (S_ISDIR(facts.st_mode)) {
    status.attrFile = FILE_DIRECTORY;
  } else {
    status.cbFile = Clamp(facts.st_size);
    constexpr off_t kCluster = 4096;
    // Rounds up to whole clusters: 1 byte gives 4096, 4097 give 8192, and an empty file stays at
    // 0.
    status.cbFileAlloc = Clamp((facts.st_size + kCluster - 1) / kCluster * kCluster);
  }
  if ((facts.st_mode & S_IWUSR) == 0) status.attrFile |= FILE_READONLY;
  return status;
}

USHORT CheckStatusRequest(USHORT level, const FILESTATUS* info, USHORT infoSize) {
  if (level != FIL_STANDARD) return ERROR_INVALID_LEVEL;
  if (info == nullptr) return ERROR_INVALID_PARAMETER;
  if (infoSize < sizeof(FILESTATUS)) return ERROR_BUFFER_OVERFLOW;
  return NO_ERROR;
}

USHORT MissingFileError(const std::filesystem::path& host) {
  struct stat facts {};
  return StatMachineFile(host.parent_path(), &facts, true) == 0 && S_ISDIR(facts.st_mode) ? ERROR_FILE_NOT_FOUND
                                                                                          : ERROR_PATH_NOT_FOUND;
}

}  // namespace kernel
