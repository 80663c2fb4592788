/*
 * Asks the kernel for the run lock and reduces its answer to granted or not, dropping the reason.
 */
#include "entry/run_lock.h"

#include <string>

#include "abi/module_interface.h"
#include "platform/kernel/machine.h"

std::filesystem::path RunLockFile() { return kernel::MachineDirectory() / module_abi::kRunLockFile; }

bool RunLock::Acquire() {
  std::string reason;
  return lock_.Acquire(&reason) == kernel::RunLockResult::Granted;
}
