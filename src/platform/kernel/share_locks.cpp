#include "platform/kernel/share_locks.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <system_error>

#include "platform/kernel/machine_files.h"
#include "platform/kernel/machine_state.h"

namespace kernel {

namespace fs = std::filesystem;

namespace {

enum LockByte : off_t { kOpen = 0, kRead = 1, kWrite = 2, kDenyRead = 3, kDenyWrite = 4 };

fs::path LockDirectory() {
  const MountedMachine* machine = Mounted();
  return machine ? StateDirectory(*machine) / "locks" : fs::path();
}

// The lock file of a target: one name for every spelling of its path.
fs::path LockFileOf(const fs::path& target, const fs::path& canonical) {
  std::string key;
  if (!canonical.empty()) {
    key = canonical.string();
  } else {
    std::error_code error;
    fs::path real = fs::weakly_canonical(target, error);
    key = (error ? target : real).string();
  }
  std::uint64_t hash = 1469598103934665603ULL;  // FNV-1a
  for (char c : key) {
    hash ^= static_cast<unsigned char>(std::tolower(static_cast<unsigned char>(c)));
    hash *= 1099511628211ULL;
  }
  char name[17];
  std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(hash));
  return LockDirectory() / name;
}

UniqueFd OpenLockFile(const fs::path& file) {
  return UniqueFd(OpenMachineFile(file, O_RDWR | O_CREAT, 0600, Links::None));
}

// Whether another handle holds the byte.
bool Held(int fd, off_t byte) {
  struct flock probe {};
  probe.l_type = F_WRLCK;
  probe.l_whence = SEEK_SET;
  probe.l_start = byte;
  probe.l_len = 1;
  if (::fcntl(fd, F_OFD_GETLK, &probe) != 0) return true;  // cannot tell: assume taken
  return probe.l_type != F_UNLCK;
}

bool Take(int fd, off_t byte) {
  struct flock lock {};
  lock.l_type = F_RDLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = byte;
  lock.l_len = 1;
  return ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

}  // namespace

ShareGuard::ShareGuard() {
  fs::path directory = LockDirectory();
  if (directory.empty()) return;
  // A fresh open each time: a descriptor inherited over fork would share its
  // lock with the parent.
  fd_ = OpenLockFile(directory / "guard");
  if (fd_.valid() && ::flock(fd_.get(), LOCK_EX) != 0) fd_.Reset();
}

ShareGuard::~ShareGuard() {
  if (fd_.valid()) ::flock(fd_.get(), LOCK_UN);
}

namespace {

bool TakeAll(int fd, const ShareRequest& request) {
  return Take(fd, kOpen) && (!request.read || Take(fd, kRead)) && (!request.write || Take(fd, kWrite)) &&
         (!request.denyRead || Take(fd, kDenyRead)) && (!request.denyWrite || Take(fd, kDenyWrite));
}

}  // namespace

UniqueFd TakeShare(const fs::path& target, const ShareRequest& request, const fs::path& canonical) {
  if (LockDirectory().empty()) return UniqueFd();
  UniqueFd fd = OpenLockFile(LockFileOf(target, canonical));
  if (fd.valid() && !TakeAll(fd.get(), request)) fd.Reset();
  return fd;
}

USHORT AcquireShare(const fs::path& target, const ShareRequest& request, UniqueFd* lock, const fs::path& canonical) {
  if (LockDirectory().empty()) return ERROR_PATH_NOT_FOUND;
  UniqueFd fd = OpenLockFile(LockFileOf(target, canonical));
  if (!fd.valid()) return ERROR_SHARING_VIOLATION;
  bool conflict = (request.read && Held(fd.get(), kDenyRead)) || (request.write && Held(fd.get(), kDenyWrite)) ||
                  (request.denyRead && Held(fd.get(), kRead)) || (request.denyWrite && Held(fd.get(), kWrite));
  if (conflict) return ERROR_SHARING_VIOLATION;
  if (!TakeAll(fd.get(), request)) return ERROR_SHARING_VIOLATION;
  *lock = std::move(fd);
  return NO_ERROR;
}

bool FileInUse(const fs::path& target, const fs::path& canonical) {
  if (LockDirectory().empty()) return false;
  UniqueFd fd = OpenLockFile(LockFileOf(target, canonical));
  return !fd.valid() || Held(fd.get(), kOpen);
}

}  // namespace kernel
