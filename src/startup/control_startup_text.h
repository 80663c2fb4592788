// The text of the control start-up command file QELSTART.CMD, built from the
// configuration model and the values of the save.
#pragma once

#include <string_view>

#include "config/model.h"
#include "platform/os2def.h"
#include "startup/command_text.h"
#include "startup/startup_files.h"

struct ControlStartupValues {
  std::string_view productDrive;  // "C:"
  USHORT startFileMode = 0;       // 1 our SETUP.CMD, 2 the product's, 0 none
  std::string_view tcpipProductDrive;
  std::string_view tcpipProductDir;
  USHORT tcpipSetupPresent = 0;
  USHORT localStartFlag = 0;
  ProtocolIniFacts protocolIni;  // the probe of ProductDrive\ZEKCOM\PROTOCOL.INI
};

// True when at least one of the three kinds of access is on: otherwise there
// is no file.
bool ControlStartupWanted(const ConfigModel& model);

CommandFileText BuildControlStartupText(const ConfigModel& model, const ControlStartupValues& values);
