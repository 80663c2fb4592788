#include "entry/run_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "abi/module_interface.h"
#include "platform/kernel/machine.h"

std::filesystem::path RunLockFile() {
  return kernel::MachineDirectory() / module_abi::kRunLockFile;
}

namespace {

// An open-file-description lock: held per open, so a second open in the
// same process conflicts too, and released when the description closes.
// Kernels without them fall back to flock, which has the same lifetime.
bool TryLock(int descriptor) {
  struct flock request {};
  request.l_type = F_WRLCK;
  request.l_whence = SEEK_SET;
  request.l_start = 0;
  request.l_len = 0;
  if (fcntl(descriptor, F_OFD_SETLK, &request) == 0) return true;
  if (errno == EINVAL) return flock(descriptor, LOCK_EX | LOCK_NB) == 0;
  return false;
}

}  // namespace

bool RunLock::Acquire() {
  if (descriptor_ >= 0) return true;
  if (!kernel::MachineMounted()) return true;
  const std::filesystem::path file = RunLockFile();
  std::error_code ignored;
  std::filesystem::create_directories(file.parent_path(), ignored);
  int descriptor = open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (descriptor < 0) return true;
  if (!TryLock(descriptor)) {
    const int error = errno;
    close(descriptor);
    return !(error == EAGAIN || error == EACCES || error == EWOULDBLOCK);
  }
  descriptor_ = descriptor;
  return true;
}

void RunLock::Release() {
  if (descriptor_ < 0) return;
  close(descriptor_);
  descriptor_ = -1;
}
