/*
 * Rebuilds SETUP.CMD from the current model and the last removed route, noting the lines left out
 * before the file is written.
 */
#include <string>

#include "config/model.h"
#include "config/route_record.h"
#include "run/file_paths.h"
#include "startup/interface_setup_text.h"
#include "startup/startup_files.h"

USHORT WriteInterfaceSetupFile(std::string_view productDir) {
  const std::string path = Below(productDir, kInterfaceSetupFile);
  CommandFileText file = BuildInterfaceSetupText(Model(), RemovedRoute());
  NoteLinesLeftOut(file.leftOut);
  return RebuildCommandFile(path, file.text);
}
