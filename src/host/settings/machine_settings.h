// What a machine holds, read through the module's own readers
// (libFENUREAD.so, src/readers/settings_reader.h) on the mounted machine:
// what the module would load, in the terms of the settings document.
#pragma once

#include <string>
#include <vector>

#include "host/settings/settings.h"

namespace host::settings {

struct MachineSettings {
  Settings settings;
  // One line each for what the module would make of files it cannot use
  // (an inconsistent configuration file, a CONFIG.SYS or resolver file it
  // cannot load).
  std::vector<std::string> problems;
  bool configFileInconsistent = false;  // the main dialog refuses to go on (message 4937)
  std::string error;                    // the readers could not be used
};

// Reads the settings below productDir of the mounted machine.
MachineSettings ReadMachineSettings(const std::string& productDir);

// libFENUREAD.so in the library folder (see install_layout.h).
std::string DefaultReaderFile();

}  // namespace host::settings
