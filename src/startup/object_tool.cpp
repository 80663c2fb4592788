// The host package's object tool, which creates the desktop object for the
// control start-up file, and the icon that goes with it.
#include <string>

#include "platform/kernel/doscalls.h"
#include "run/file_paths.h"
#include "startup/startup_files.h"

USHORT RunObjectTool(std::string_view installDir, std::string_view productDrive) {
  const std::string program = Below(installDir, kObjectToolProgram);
  char failName[100] = {};
  RESULTCODES result{};
  if (DosExecPgm(failName, sizeof failName, EXEC_SYNC, nullptr, nullptr, &result, program.c_str()) != NO_ERROR)
    return 0;
  if (result.codeResult != 0) return result.codeResult;
  // A tool that did not end normally has created no object: it counts as not
  // started, so the caller adds the start-up call instead.
  if (result.codeTerminate != 0) return 0;
  CopyStartupIcon(productDrive, installDir);
  return 1;
}

USHORT CopyStartupIcon(std::string_view productDrive, std::string_view installDir) {
  const std::string source = Below(installDir, kStartupIconFile);
  const std::string target = Below(productDrive, kProductStartupIcon);
  return DosCopy(source.c_str(), target.c_str(), DCPY_EXISTING, 0) == NO_ERROR ? 1 : 0;
}
