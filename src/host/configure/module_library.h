// The configuration module as the host loads it: libFENUVORN.so from the
// lib folder beside the host's bin folder, and its entry CNFGVORN.
#pragma once

#include <filesystem>
#include <string>

#include "platform/os2def.h"

namespace host {

using ConfigurationEntry = USHORT (*)(ULONG anchorBlock, HWND owner, const char* installDir,
                                      const char* productDir, USHORT netbios, USHORT tcpip,
                                      USHORT tcpipExpected, USHORT item212,
                                      USHORT* settingsTouched, USHORT mode);

class ModuleLibrary {
 public:
  ModuleLibrary() = default;
  ModuleLibrary(const ModuleLibrary&) = delete;
  ModuleLibrary& operator=(const ModuleLibrary&) = delete;
  ~ModuleLibrary();

  // Loads the library and finds its entry; on failure returns what went wrong.
  std::string Load(const std::filesystem::path& file);
  ConfigurationEntry entry() const { return entry_; }

 private:
  void* handle_ = nullptr;
  ConfigurationEntry entry_ = nullptr;
};

// libFENUVORN.so in the library folder (see install_layout.h)
std::filesystem::path DefaultModuleFile();

}  // namespace host
