#include <string>

#include "config/model.h"
#include "platform/kernel/doscalls.h"
#include "run/environment.h"
#include "run/file_paths.h"
#include "startup/control_startup_text.h"
#include "startup/startup_files.h"

CommandFileWrite WriteControlStartupFile(const ConfigModel& model, const DriveTable& drives,
                                         const ControlStartupPlace& place) {
  const std::string path = Below(place.productDir, kControlStartupFile);
  if (!ControlStartupWanted(model)) {
    DosDelete(path.c_str(), 0);
    return {};
  }

  ControlStartupValues values;
  values.productDrive = place.productDrive;
  values.startFileMode = place.startFileMode;
  values.tcpipProductDrive = place.tcpipProductDrive;
  values.tcpipProductDir = place.tcpipProductDir;
  values.tcpipSetupPresent = TcpipSetupPresent(drives);
  values.localStartFlag = place.localStartFlag;
  values.protocolIni = ProbeProtocolIni(Below(place.productDrive, kProtocolStackDir), kProtocolIniFile);

  const CommandFileText file = BuildControlStartupText(model, values);
  return {RebuildCommandFile(path, file.text), file.leftOut};
}
