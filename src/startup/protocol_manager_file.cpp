// InstallDir\PROTOCOL.INI with only the protocol manager section, created
// when the install directory has none; an existing file is never changed.
#include <string>

#include "platform/kernel/doscalls.h"
#include "run/file_paths.h"
#include "startup/startup_files.h"

namespace {
// Both lines end with carriage return and line feed, so ScanProtocolIniText would examine each of
// them.
constexpr std::string_view kProtocolManagerText = "[PROT_MAN]\r\n   DRIVERNAME = PROTMAN$\r\n\x1A";
}

void EnsureProtocolManagerFile(std::string_view installDir) {
  const std::string path = Below(installDir, kProtocolIniFile);
  HFILE handle = 0;
  USHORT action = 0;
  if (DosOpen(path.c_str(), &handle, &action, 0, FILE_NORMAL, OPEN_ACTION_OPEN_IF_EXISTS | OPEN_ACTION_FAIL_IF_NEW,
              OPEN_ACCESS_READONLY | OPEN_SHARE_DENYNONE, 0) == NO_ERROR) {
    DosClose(handle);
    return;
  }
  // Any failure of the first open leads here, not only a missing file. The fail-if-exists action
  // keeps a file that is there but could not be opened for reading from being replaced by the
  // short text.
  if (DosOpen(path.c_str(), &handle, &action, 0, FILE_NORMAL, OPEN_ACTION_CREATE_IF_NEW | OPEN_ACTION_FAIL_IF_EXISTS,
              OPEN_ACCESS_WRITEONLY | OPEN_SHARE_DENYWRITE, 0) != NO_ERROR)
    return;
  USHORT written = 0;
  DosWrite(handle, kProtocolManagerText.data(), static_cast<USHORT>(kProtocolManagerText.size()), &written);
  DosClose(handle);
}
