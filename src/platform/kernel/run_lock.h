// One run at a time on a machine: an open-file lock on
// MACHINE/.kade/configuration-run.lock, taken alone by a run that writes and
// shared by runs that only read. The system drops it when its holder ends,
// so a run that died leaves nothing that blocks; and because a lock, not a
// process id, tells a live run from a dead one, a run in another PID
// namespace is told apart too.
#pragma once

#include <string>

#include "platform/kernel/unique_fd.h"

namespace kernel {

enum class RunLockResult { Granted, Busy, Failed };

// Takes the run lock of the mounted machine (alone, or shared with other
// readers) into lock. Busy when another run holds it; Failed, with the
// reason, when the lock file cannot be made, opened or locked.
RunLockResult TakeRunLock(bool alone, UniqueFd* lock, std::string* reason);

// For the module's entry: granted when this process holds the run lock (a
// mount for a run, or a preview, took it); otherwise taken for the call.
class CallRunLock {
 public:
  RunLockResult Acquire(std::string* reason);

 private:
  UniqueFd lock_;
};

}  // namespace kernel
