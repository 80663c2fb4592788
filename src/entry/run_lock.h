// One configuration run at a time on a machine: the run state and the files
// of a run are the machine's, so a second run in another process while one
// is active would mix their edits. The kernel keeps the lock (an open-file
// lock below the machine's .kade folder, dropped by the system when its
// holder ends); a host that mounted the machine for a run holds it already
// and keeps it to its last commit, else the call takes it for itself.
#pragma once

#include <filesystem>

#include "platform/kernel/run_lock.h"

class RunLock {
 public:
  // False when another run holds the lock, or when it cannot be taken
  // (its file cannot be made or locked): a run without it is refused.
  bool Acquire();

 private:
  kernel::CallRunLock lock_;
};

// The lock file of the mounted machine.
std::filesystem::path RunLockFile();
