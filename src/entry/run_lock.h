// One configuration run at a time on a machine: the run state and the files
// of a run are the machine's, so a second run in another process while one
// is active would mix their edits. The lock is an open-file lock on a file
// below the machine's .kade folder; the system drops it when its holder
// ends, so a process that died leaves nothing that blocks.
#pragma once

#include <filesystem>

class RunLock {
 public:
  RunLock() = default;
  RunLock(const RunLock&) = delete;
  RunLock& operator=(const RunLock&) = delete;
  ~RunLock() { Release(); }

  // False only when another run holds the lock. Without a mounted machine,
  // or when the lock file cannot be made, there is nothing to share and the
  // run goes on.
  bool Acquire();
  void Release();

 private:
  int descriptor_ = -1;
};

// The lock file of the mounted machine.
std::filesystem::path RunLockFile();
