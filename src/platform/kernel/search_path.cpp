// DosSearchPath: a file along a list of directories, such as the machine's
// PATH.
#include <sys/stat.h>

#include <cstring>
#include <string>

#include "platform/kernel/doscalls.h"
#include "platform/kernel/fault_seam.h"
#include "platform/kernel/host_errors.h"
#include "platform/kernel/machine.h"
#include "platform/kernel/path_resolution.h"
#include "platform/kernel/pending_files.h"

namespace {

using namespace kernel;

bool EndsWithSeparator(const std::string& text) { return !text.empty() && (text.back() == '\\' || text.back() == '/'); }

// A directory of the list as a full machine path: the boot drive when it
// names none, and from the drive's root (the current directory of every
// drive) when it is relative.
std::string FullDirectory(std::string directory) {
  if (directory.size() < 2 || directory[1] != ':') {
    std::string drive(1, kernel::CurrentMachine().bootDrive);
    directory = drive + ":" + directory;
  }
  if (directory.size() == 2 || (directory[2] != '\\' && directory[2] != '/')) directory.insert(2, "\\");
  return directory;
}

bool IsFile(const std::string& machinePath) {
  Resolution resolution = Resolve(machinePath);
  struct stat facts {};
  return resolution.error == NO_ERROR && StatAsSeen(resolution.host, &facts) == 0 && S_ISREG(facts.st_mode);
}

}  // namespace

USHORT DosSearchPath(USHORT control, PCSZ pathRef, PCSZ fileName, char* result, USHORT resultLength) {
  if (USHORT injected = kernel::faults::detail::EnterFileService("DosSearchPath", fileName ? fileName : ""))
    return injected;
  if (pathRef == nullptr || fileName == nullptr || result == nullptr || *fileName == '\0')
    return ERROR_INVALID_PARAMETER;
  if (!kernel::MachineMounted()) return ERROR_PATH_NOT_FOUND;
  std::string list;
  if ((control & SEARCH_ENVIRONMENT) != 0) {
    std::optional<std::string> value = kernel::MachineEnvironment(pathRef);
    if (!value) return ERROR_ENVVAR_NOT_FOUND;
    list = *value;
  } else {
    list = pathRef;
  }
  if ((control & SEARCH_CUR_DIRECTORY) != 0) list = ";" + list;  // the boot drive's root

  std::size_t start = 0;
  while (start <= list.size()) {
    std::size_t end = list.find(';', start);
    if (end == std::string::npos) end = list.size();
    std::string entry = list.substr(start, end - start);
    start = end + 1;
    if (entry.empty() && !(start == 1 && (control & SEARCH_CUR_DIRECTORY) != 0)) continue;
    std::string candidate = FullDirectory(entry);
    if (!EndsWithSeparator(candidate)) candidate += '\\';
    candidate += fileName;
    if (!IsFile(candidate)) continue;
    if (candidate.size() + 1 > resultLength) return ERROR_BUFFER_OVERFLOW;
    std::memcpy(result, candidate.c_str(), candidate.size() + 1);
    return NO_ERROR;
  }
  return ERROR_FILE_NOT_FOUND;
}
