#include <string>

#include "config/model.h"
#include "config/route_record.h"
#include "entry/run_state.h"
#include "startup/interface_setup_text.h"
#include "startup/startup_files.h"

USHORT WriteInterfaceSetupFile() {
  std::string path(Run().ProductDir.view());
  path += "\\BIN\\SETUP.CMD";
  startup::CommandFileText file = BuildInterfaceSetupText(Model(), RemovedRoute());
  startup::NoteLinesLeftOut(file.leftOut);
  return startup::RebuildCommandFile(path, file.text);
}
