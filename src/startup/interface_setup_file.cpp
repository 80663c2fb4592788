#include <string>

#include "config/model.h"
#include "config/route_record.h"
#include "run/file_paths.h"
#include "startup/interface_setup_text.h"
#include "startup/startup_files.h"

CommandFileWrite WriteInterfaceSetupFile(const ConfigModel& model, const RouteRecord& removedRoute,
                                         std::string_view productDir) {
  const std::string path = Below(productDir, kInterfaceSetupFile);
  const CommandFileText file = BuildInterfaceSetupText(model, removedRoute);
  return {RebuildCommandFile(path, file.text), file.leftOut};
}
