/*
 * Opens a shared library, looks up one entry in it and keeps both until the object ends, so the
 * entry must not be called after that.
 */
#include "host/configure/module_library.h"

#include <dlfcn.h>

#include "host/configure/install_layout.h"

namespace host {

ModuleLibrary::~ModuleLibrary() {
  if (handle_ != nullptr) dlclose(handle_);
}

std::string ModuleLibrary::Load(const std::filesystem::path& file) {
  // RTLD_NOW binds the library's functions here, so an unresolved one fails the load and not a
  // later call.
  handle_ = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) {
    const char* why = dlerror();
    return "cannot load the configuration module " + file.string() + ": " + (why ? why : "unknown error");
  }
  entry_ = reinterpret_cast<ConfigurationEntry>(dlsym(handle_, module_abi::kEntryName));
  if (entry_ == nullptr) return "the configuration module " + file.string() + " has no entry " + module_abi::kEntryName;
  return "";
}

std::filesystem::path DefaultModuleFile() { return LibraryFolder() / "libFENUVORN.so"; }

}  // namespace host
