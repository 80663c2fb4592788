// QELCONFG.INI on the machine: read whole into the reader, rebuilt whole by
// the writer.
#include <cstring>
#include <string>

#include "config/config_file.h"
#include "platform/kernel/doscalls.h"

USHORT ReadConfigFile(std::string_view path, ConfigModel& model) {
  const std::string name(path);
  HFILE file = 0;
  USHORT action = 0;
  if (DosOpen(name.c_str(), &file, &action, 0, FILE_NORMAL, OPEN_ACTION_OPEN_IF_EXISTS | OPEN_ACTION_FAIL_IF_NEW,
              OPEN_ACCESS_READONLY | OPEN_SHARE_DENYNONE, 0) != NO_ERROR) {
    return 0;
  }
  char buffer[kConfigFileReadLimit];
  std::memset(buffer, 0, sizeof buffer);
  std::size_t total = 0;
  while (total < sizeof buffer) {
    USHORT got = 0;
    const USHORT want = static_cast<USHORT>(sizeof buffer - total);
    if (DosRead(file, buffer + total, want, &got) != NO_ERROR || got == 0) break;
    total += got;
  }
  DosClose(file);
  return ParseConfigText(std::string_view(buffer, total), model);
}

USHORT WriteConfigFile(const ConfigModel& model, std::string_view path) {
  const std::string text = FormatConfigFile(model);
  // A longer text would not be read back whole; the old file is kept.
  if (text.size() > kConfigFileMaxText) return 100;

  // The kernel writes a replaced file beside the old one and renames it over
  // it, so a create that fails leaves the old file whole.
  const std::string name(path);
  HFILE file = 0;
  USHORT action = 0;
  if (DosOpen(name.c_str(), &file, &action, 0, FILE_NORMAL, OPEN_ACTION_CREATE_IF_NEW | OPEN_ACTION_REPLACE_IF_EXISTS,
              OPEN_ACCESS_WRITEONLY | OPEN_SHARE_DENYWRITE, 0) != NO_ERROR) {
    return 100;
  }
  USHORT written = 0;
  DosWrite(file, text.data(), static_cast<USHORT>(text.size()), &written);
  DosClose(file);
  return 0;
}
