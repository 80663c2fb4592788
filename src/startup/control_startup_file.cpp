#include <string>

#include "config/model.h"
#include "entry/environment.h"
#include "entry/run_state.h"
#include "platform/kernel/doscalls.h"
#include "startup/control_startup_text.h"
#include "startup/startup_files.h"

USHORT WriteControlStartupFile(std::string_view productDrive, USHORT startFileMode,
                               std::string_view tcpipProductDrive,
                               std::string_view tcpipProductDir) {
  const ConfigModel& model = Model();
  std::string path(Run().ProductDir.view());
  path += "\\BIN\\QELSTART.CMD";
  if (!ControlStartupWanted(model)) {
    DosDelete(path.c_str(), 0);
    return 0;
  }

  ControlStartupValues values;
  values.productDrive = productDrive;
  values.startFileMode = startFileMode;
  values.tcpipProductDrive = tcpipProductDrive;
  values.tcpipProductDir = tcpipProductDir;
  values.tcpipSetupPresent = TcpipSetupPresent();
  values.localStartFlag = Run().LocalStartFlag;
  std::string zekcom(productDrive);
  zekcom += "\\ZEKCOM";
  values.protocolIni = ProbeProtocolIni(zekcom, "\\PROTOCOL.INI");

  startup::CommandFileText file = BuildControlStartupText(model, values);
  startup::NoteLinesLeftOut(file.leftOut);
  return startup::RebuildCommandFile(path, file.text);
}
