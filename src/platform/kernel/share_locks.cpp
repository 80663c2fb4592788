#include "platform/kernel/share_locks.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "platform/kernel/machine_files.h"
#include "platform/kernel/machine_state.h"

namespace kernel {

namespace fs = std::filesystem;

namespace {

// Offsets in the lock file. The bytes need not exist, as a lock may lie past the end of a file.
enum LockByte : off_t { kOpen = 0, kRead = 1, kWrite = 2, kDenyRead = 3, kDenyWrite = 4 };

// The lock files live in the state folder's "locks", reached below the
// state folder's descriptor through no link.
constexpr char kLockFolder[] = "locks/";
constexpr char kGuardFile[] = "locks/guard";

UniqueFd OpenLockFile(const char* relative) { return UniqueFd(OpenStateFile(relative, O_RDWR | O_CREAT, 0600)); }

// The lock file of a target: one name for every spelling of its path. The
// name is the FNV-1a hash of the path with ASCII letters lowered, the same
// in every process whatever its locale.
UniqueFd OpenLockFileOf(const fs::path& target, const fs::path& canonical) {
  std::string looked;
  if (canonical.empty()) {
    std::error_code error;
    fs::path real = fs::weakly_canonical(target, error);
    looked = (error ? target : real).native();
  }
  const std::string& key = canonical.empty() ? looked : canonical.native();
  std::uint64_t hash = 1469598103934665603ULL;
  for (char c : key) {
    unsigned char byte = static_cast<unsigned char>(c);
    if (byte >= 'A' && byte <= 'Z') byte = static_cast<unsigned char>(byte - 'A' + 'a');
    hash ^= byte;
    hash *= 1099511628211ULL;
  }
  static constexpr char kDigits[] = "0123456789abcdef";
  char relative[sizeof kLockFolder + 16];
  std::memcpy(relative, kLockFolder, sizeof kLockFolder - 1);
  char* digits = relative + sizeof kLockFolder - 1;
  for (int i = 15; i >= 0; --i, hash >>= 4) digits[i] = kDigits[hash & 0xF];
  digits[16] = '\0';
  return OpenLockFile(relative);
}

// Whether another handle holds the byte.
bool Held(int fd, off_t byte) {
  // Zeroed as a whole because the open-file-description commands require l_pid to be 0.
  struct flock probe {};
  // A write lock conflicts with shared locks too, so the probe finds any holder but this
  // descriptor's own open.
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
  if (Mounted() == nullptr) return;
  // A fresh open each time: a descriptor inherited over fork would share its
  // lock with the parent.
  fd_ = OpenLockFile(kGuardFile);
  if (fd_.valid() && ::flock(fd_.get(), LOCK_EX) != 0) fd_.Reset();
}

ShareGuard::~ShareGuard() {
  // Unlocked explicitly: a close alone would leave the lock in force while a forked child still
  // has a copy of the descriptor.
  if (fd_.valid()) ::flock(fd_.get(), LOCK_UN);
}

namespace {

bool TakeAll(int fd, const ShareRequest& request) {
  return Take(fd, kOpen) && (!request.read || Take(fd, kRead)) && (!request.write || Take(fd, kWrite)) &&
         (!request.denyRead || Take(fd, kDenyRead)) && (!request.denyWrite || Take(fd, kDenyWrite));
}

}  // namespace

UniqueFd TakeShare(const fs::path& target, const ShareRequest& request, const fs::path& canonical) {
  if (Mounted() == nullptr) return UniqueFd();
  UniqueFd fd = OpenLockFileOf(target, canonical);
  if (fd.valid() && !TakeAll(fd.get(), request)) fd.Reset();
  return fd;
}

USHORT AcquireShare(const fs::path& target, const ShareRequest& request, UniqueFd* lock, const fs::path& canonical) {
  if (Mounted() == nullptr) return ERROR_PATH_NOT_FOUND;
  UniqueFd fd = OpenLockFileOf(target, canonical);
  if (!fd.valid()) return ERROR_SHARING_VIOLATION;
  bool conflict = (request.read && Held(fd.get(), kDenyRead)) || (request.write && Held(fd.get(), kDenyWrite)) ||
                  (request.denyRead && Held(fd.get(), kRead)) || (request.denyWrite && Held(fd.get(), kWrite));
  if (conflict) return ERROR_SHARING_VIOLATION;
  if (!TakeAll(fd.get(), request)) return ERROR_SHARING_VIOLATION;
  *lock = std::move(fd);
  return NO_ERROR;
}

bool FileInUse(const fs::path& target, const fs::path& canonical) {
  if (Mounted() == nullptr) return false;
  UniqueFd fd = OpenLockFileOf(target, canonical);
  return !fd.valid() || Held(fd.get(), kOpen);
}

}  // namespace kernel
