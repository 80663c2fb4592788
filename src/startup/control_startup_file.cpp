/*
 * Keeps QELSTART.CMD in step with the configuration: the file is deleted when no kind of access is
 * on, and otherwise rebuilt from the model and the values gathered here, among them the probe of
 * PROTOCOL.INI.
 */
#include <string>

#include "config/model.h"
#include "platform/kernel/doscalls.h"
#include "run/environment.h"
#include "run/file_paths.h"
#include "startup/control_startup_text.h"
#include "startup/startup_files.h"

USHORT WriteControlStartupFile(std::string_view productDir, std::string_view productDrive,
                               USHORT startFileMode, USHORT localStartFlag,
                               std::string_view tcpipProductDrive,
                               std::string_view tcpipProductDir) {
  const ConfigModel& model = Model();
  const std::string path = Below(productDir, kControlStartupFile);
  if (!ControlStartupWanted(model)) {
    // The result is ignored, so a file that was never there also gives 0.
    DosDelete(path.c_str(), 0);
    return 0;
  }

  ControlStartupValues values;
  values.productDrive = productDrive;
  values.startFileMode = startFileMode;
  values.tcpipProductDrive = tcpipProductDrive;
  values.tcpipProductDir = tcpipProductDir;
  values.tcpipSetupPresent = TcpipSetupPresent();
  values.localStartFlag = localStartFlag;
  values.protocolIni = ProbeProtocolIni(Below(productDrive, kProtocolStackDir), kProtocolIniFile);

  CommandFileText file = BuildControlStartupText(model, values);
  // Noted before the rebuild, so the count is recorded even when the file cannot be created and
  // 100 is returned.
  NoteLinesLeftOut(file.leftOut);
  return RebuildCommandFile(path, file.text);
}
