/*
 * Finds and opens the terminal front end, preferring a linked factory and otherwise loading a
 * shared library on demand. The library's exported function yields a factory, which builds the
 * front end from the caller's options.
 */
#include <dlfcn.h>

#include <system_error>

#include "host/install_layout.h"
#include "host/terminal_frontend.h"

namespace host {

std::filesystem::path TerminalModuleFile() { return LibraryFolder() / "libkade_terminal.so"; }

bool TerminalFrontEndAvailable() {
  std::error_code error;
  return TerminalFrontEndLinked() || std::filesystem::is_regular_file(TerminalModuleFile(), error);
}

// error is written only when loading or the symbol lookup fails; a null from a factory leaves it
// untouched.
std::unique_ptr<pm::FrontEnd> OpenTerminalFrontEnd(const TerminalFrontEndOptions& options,
                                                   std::string* error) {
  if (TerminalFrontEndLinked()) return MakeTerminalFrontEnd(options);
  const std::filesystem::path file = TerminalModuleFile();
  // Kept for the life of the process: the front end's code lives there.
  void* module = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) {
    // Read once and kept, since dlerror clears its message when called.
    const char* why = dlerror();
    *error = "cannot load the terminal front end " + file.string() + ": " + (why ? why : "unknown error");
    return nullptr;
  }
  auto factory = reinterpret_cast<decltype(&KadeTerminalFrontEndFactory)>(dlsym(module, "KadeTerminalFrontEndFactory"));
  if (factory == nullptr) {
    *error = "the terminal front end " + file.string() + " has no entry KadeTerminalFrontEndFactory";
    return nullptr;
  }
  return factory()(options);
}

}  // namespace host
