#include "platform/kernel/run_lock.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>
#include <cstring>

#include "platform/kernel/machine_files.h"
#include "platform/kernel/machine_state.h"

namespace kernel {

namespace {

constexpr const char* kLockFile = "configuration-run.lock";

// An open-file-description lock: held per open, so that a second open in
// the same process conflicts too, and dropped when the description closes.
// Kernels without them fall back to flock, which has the same lifetime.
bool Lock(int fd, bool alone) {
  struct flock request {};
  request.l_type = alone ? F_WRLCK : F_RDLCK;
  request.l_whence = SEEK_SET;
  if (::fcntl(fd, F_OFD_SETLK, &request) == 0) return true;
  if (errno == EINVAL) return ::flock(fd, (alone ? LOCK_EX : LOCK_SH) | LOCK_NB) == 0;
  return false;
}

}  // namespace

RunLockResult TakeRunLock(bool alone, UniqueFd* lock, std::string* reason) {
  const MountedMachine* machine = Mounted();
  if (machine == nullptr || !machine->machineState.valid()) {
    *reason = "the machine has no folder for kade's own files";
    return RunLockResult::Failed;
  }
  const int flags = alone ? O_RDWR | O_CREAT : O_RDONLY;
  UniqueFd fd(::openat(machine->machineState.get(), kLockFile, flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644));
  struct stat facts {};
  if (fd.valid() && (::fstat(fd.get(), &facts) != 0 || !S_ISREG(facts.st_mode))) {
    fd.Reset();
    errno = EISDIR;
  }
  const std::string file = (machine->root / ".kade" / kLockFile).string();
  if (!fd.valid()) {
    *reason = file + ": " +
              (errno == ELOOP ? std::string("a link (kade follows no link in its own folder)")
                              : std::string(std::strerror(errno)));
    return RunLockResult::Failed;
  }
  if (!Lock(fd.get(), alone)) {
    if (errno == EAGAIN || errno == EACCES || errno == EWOULDBLOCK) return RunLockResult::Busy;
    *reason = file + ": " + std::strerror(errno);
    return RunLockResult::Failed;
  }
  *lock = std::move(fd);
  return RunLockResult::Granted;
}

RunLockResult CallRunLock::Acquire(std::string* reason) {
  // Without a machine there is nothing to share.
  if (!MachineMounted() || HoldsRunLock() || lock_.valid()) return RunLockResult::Granted;
  return TakeRunLock(true, &lock_, reason);
}

}  // namespace kernel
