// The configuration module as the host loads it: libFENUVORN.so from the
// lib folder beside the host's bin folder, and its entry CNFGVORN.
#pragma once

#include <filesystem>
#include <string>

#include "abi/module_interface.h"

namespace host {

using ConfigurationEntry = module_abi::ConfigurationEntry*;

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
