/*
 * Finds a front end's shared library by name, loads it and has its factory make the front end. A
 * library that cannot be loaded or lacks the entry is told through error.
 */
#include "host/configure/frontend_modules.h"

#include <dlfcn.h>

#include <system_error>

#include "host/configure/install_layout.h"

namespace host {

std::filesystem::path FrontEndModuleFile(std::string_view name) {
  const std::string file = "libkade_" + std::string(name) + ".so";
  return LibraryFolder() / file;
}

bool FrontEndModuleInstalled(std::string_view name) {
  std::error_code error;
  return std::filesystem::is_regular_file(FrontEndModuleFile(name), error);
}

std::unique_ptr<pm::FrontEnd> OpenFrontEndModule(std::string_view name, const frontends::FrontEndOptions& options,
                                                 std::string* error) {
  const std::filesystem::path file = FrontEndModuleFile(name);
  const std::string what = "the " + std::string(name) + " front end " + file.string();
  // Kept for the life of the process: the front end's code lives there.
  void* module = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) {
    // dlerror clears its message when read, so it is called once and the result kept.
    const char* why = dlerror();
    *error = "cannot load " + what + ": " + (why ? why : "unknown error");
    return nullptr;
  }
  auto entry =
      reinterpret_cast<decltype(&frontends::KadeFrontEndFactory)>(dlsym(module, frontends::kFrontEndFactoryEntry));
  if (entry == nullptr) {
    *error = what + " has no entry " + frontends::kFrontEndFactoryEntry;
    return nullptr;
  }
  // The entry returns the factory, which is then called. Null from it leaves error untouched, so
  // callers can tell a front end that cannot run here from a broken module.
  return entry()(options);
}

}  // namespace host
