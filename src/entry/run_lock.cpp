#include "entry/run_lock.h"

#include <string>

#include "platform/kernel/machine.h"

std::filesystem::path RunLockFile() {
  return kernel::MachineDirectory() / ".kade" / "configuration-run.lock";
}

bool RunLock::Acquire() {
  std::string reason;
  return lock_.Acquire(&reason) == kernel::RunLockResult::Granted;
}
