/*
 * Turns what can be seen of the mounted machine and of a call's result into sentences for the
 * user. StartUpFailed decides whether a result counts as a start-up failure, and
 * StartupFailureReason tests the known causes one after another and gives the first that fits. The
 * checks look at path lengths, files and the run lock, and write to no file.
 */
#include "host/configure/run_diagnosis.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "abi/module_interface.h"
#include "platform/kernel/machine.h"
#include "platform/kernel/unique_fd.h"

namespace host {

namespace {

bool MachineFileExists(const std::string& dosPath) {
  // A path that does not resolve counts as missing, and so does a folder or a file whose state
  // cannot be read.
  const auto file = kernel::ResolveMachinePath(dosPath);
  std::error_code ignored;
  return file && std::filesystem::is_regular_file(*file, ignored);
}

}  // namespace

std::vector<std::string> MissingResourceFiles(const ConfigureOptions& options) {
  std::vector<std::string> lines;
  const std::string resources = options.installDir + std::string(module_abi::kResourceModuleFile);
  const std::string help = options.installDir + std::string(module_abi::kHelpLibraryFile);
  if (!MachineFileExists(resources)) {
    lines.push_back("the install directory has no resource module " + resources +
                    ": the module has no dialogs or texts to show (kade resources install puts it there)");
  }
  if (!MachineFileExists(help)) {
    lines.push_back("the install directory has no help library " + help +
                    ": help shows nothing (kade resources install puts it there)");
  }
  return lines;
}

bool DirectoryRefused(const ConfigureOptions& options) {
  return options.installDir.size() > module_abi::kDirectoryMaxLength ||
         options.productDir.size() > module_abi::kDirectoryMaxLength;
}

bool StartUpFailed(USHORT mode, USHORT result, bool anythingShown) {
  if (result != module_abi::StartUpFailedResult(mode)) return false;
  // Batch mode is judged by the result alone; in the other modes the same value with something
  // shown is an ordinary ending.
  return mode == module_abi::kModeBatch || !anythingShown;
}

std::string StartupFailureReason(const ConfigureOptions& options) {
  const std::string longest = std::to_string(module_abi::kDirectoryMaxLength);
  if (options.installDir.size() > module_abi::kDirectoryMaxLength)
    return "the module refused the run: --install-dir is longer than " + longest + " characters";
  if (options.productDir.size() > module_abi::kDirectoryMaxLength)
    return "the module refused the run: --product-dir is longer than " + longest + " characters";
  if (MachineHeldByAnotherRun())
    return "the module refused the run: another run is configuring " + kernel::MachineDirectory().string() +
           "; try again when it has ended";
  if (!MachineFileExists(options.installDir + std::string(module_abi::kResourceModuleFile)))
    return "the module's start-up failed: without its resource module it has no main dialog to show";
  return "the module's start-up failed: it showed nothing and wrote nothing";
}

bool MachineHeldByAnotherRun() {
  // A run of kade holds the lock itself from its mount on.
  if (kernel::HoldsRunLock()) return false;
  // The module's run lock: an open-file lock on this file, dropped by the
  // system when its holder ends. Asking for it takes nothing.
  const std::filesystem::path file = kernel::MachineDirectory() / module_abi::kRunLockFile;
  // This descriptor is a separate open file, so even a lock held by this same process would
  // conflict; hence the test above.
  const kernel::UniqueFd descriptor(open(file.c_str(), O_RDONLY | O_CLOEXEC));
  if (!descriptor.valid()) return false;
  // The zeroed fields matter: a length of 0 means the whole file, and open-file locks require
  // l_pid to be 0.
  struct flock request {};
  request.l_type = F_WRLCK;
  request.l_whence = SEEK_SET;
  // The call replaces l_type with F_UNLCK when nothing stands in the way, else with the type of
  // the conflicting lock.
  if (fcntl(descriptor.get(), F_OFD_GETLK, &request) == 0) return request.l_type != F_UNLCK;
  // Without open-file locks the module falls back to flock.
  if (flock(descriptor.get(), LOCK_EX | LOCK_NB) == 0) {
    flock(descriptor.get(), LOCK_UN);
    return false;
  }
  // Only EWOULDBLOCK proves a holder; another error counts as not held.
  return errno == EWOULDBLOCK;
}

}  // namespace host
