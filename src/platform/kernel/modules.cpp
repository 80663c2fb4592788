// DosLoadModule: a module is a file of the machine; its handle leads back to
// the host file for the services that read it.
#include <sys/stat.h>

#include <vector>

#include "platform/kernel/doscalls.h"
#include "platform/kernel/fail_name.h"
#include "platform/kernel/machine.h"
#include "platform/kernel/machine_files.h"
#include "platform/kernel/path_resolution.h"

namespace {

// A handle is a position in this list plus one, so files are only added at the end; removing or
// reordering one would make handles already given out name other files.
std::vector<std::filesystem::path>& Modules() {
  static std::vector<std::filesystem::path> modules;
  return modules;
}

}  // namespace

USHORT DosLoadModule(char* failName, USHORT failNameLength, PCSZ moduleName, HMODULE* module) {
  if (moduleName == nullptr || module == nullptr) return ERROR_INVALID_PARAMETER;
  kernel::Resolution resolution = kernel::Resolve(moduleName);
  struct stat facts {};
  // Links are followed here, so a link to a regular file loads, while a folder is reported as not
  // found like a missing file.
  if (resolution.error != NO_ERROR || kernel::StatMachineFile(resolution.host, &facts, true) != 0 ||
      !S_ISREG(facts.st_mode)) {
    kernel::ReportFailName(failName, failNameLength, moduleName);
    return ERROR_FILE_NOT_FOUND;
  }
  auto& modules = Modules();
  // A file loaded before gets its old handle back: if it was the second one stored, i is 1 and the
  // handle is 2 again.
  for (std::size_t i = 0; i < modules.size(); ++i) {
    if (modules[i] == resolution.host) {
      *module = static_cast<HMODULE>(i + 1);
      return NO_ERROR;
    }
  }
  // Keeps handles within 16 bits: the last one given is 65535, and 0 stays free to mean no module.
  if (modules.size() >= 0xFFFF) return ERROR_NOT_ENOUGH_MEMORY;
  modules.push_back(resolution.host);
  *module = static_cast<HMODULE>(modules.size());
  return NO_ERROR;
}

namespace kernel {

std::optional<std::filesystem::path> ModuleFile(HMODULE module) {
  const auto& modules = Modules();
  if (module == 0 || module > modules.size()) return std::nullopt;
  return modules[module - 1];
}

}  // namespace kernel
