// Services on files by name: delete, copy and path information.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/kernel/doscalls.h"
#include "platform/kernel/fault_seam.h"
#include "platform/kernel/file_status.h"
#include "platform/kernel/host_errors.h"
#include "platform/kernel/machine_files.h"
#include "platform/kernel/path_resolution.h"
#include "platform/kernel/pending_files.h"
#include "platform/kernel/replace_step.h"
#include "platform/kernel/share_locks.h"

namespace {

using namespace kernel;
namespace fs = std::filesystem;

// The facts of a named file; the service's error when it does not exist.
USHORT Examine(const fs::path& host, struct stat* facts) {
  // Returning here on success keeps errno from the failed StatAsSeen call intact for the two tests
  // below.
  if (StatAsSeen(host, facts) == 0) return NO_ERROR;
  if (errno == ENOENT) return MissingFileError(host);
  return errno == ENOTDIR ? ERROR_PATH_NOT_FOUND : OpenErrorFromErrno(errno);
}

}  // namespace

// Checks run from the name outwards: resolution, then existence, then the read-only test, and only
// then the share locks. The guard taken midway stays held until return, so the in-use test and the
// deletion both happen under it.
USHORT DosDelete(PCSZ fileName, ULONG /*reserved*/) {
  if (USHORT injected = kernel::faults::detail::EnterFileService("DosDelete", fileName ? fileName : ""))
    return injected;
  if (fileName == nullptr) return ERROR_INVALID_PARAMETER;
  Resolution resolution = Resolve(fileName);
  if (resolution.error != NO_ERROR) return resolution.error;
  struct stat facts {};
  if (USHORT rc = Examine(resolution.host, &facts)) return rc;
  // The owner's write bit is tested, not the caller's access: a file with mode 0444 is refused
  // even to root.
  if (S_ISDIR(facts.st_mode) || (facts.st_mode & S_IWUSR) == 0) return ERROR_ACCESS_DENIED;
  ShareGuard guard;
  if (!guard.held()) return ERROR_SHARING_VIOLATION;
  // A file open by any handle of any process stays.
  bool inUse = false;
  {
    // The inner block ends the life of parked before either way of deleting starts, while guard
    // lives on.
    ParkedShares parked(resolution.host);
    inUse = FileInUse(resolution.host, resolution.canonical);
  }
  if (inUse) return ERROR_SHARING_VIOLATION;
  // Inside a transaction the deletion is only staged: NO_ERROR is returned without the direct
  // unlink below.
  if (OpenTransaction() != nullptr) {
    StageDeletion(resolution.host, resolution.canonical);
    return NO_ERROR;
  }
  if (UnlinkMachineFile(resolution.host) != 0) return OpenErrorFromErrno(errno);
  return NO_ERROR;
}

// Both names are resolved and examined before a lock is taken; the content then goes through a
// Replacement, which is either staged in the open transaction or committed at once.
USHORT DosCopy(PCSZ source, PCSZ target, USHORT options, ULONG /*reserved*/) {
  if (USHORT injected = kernel::faults::detail::EnterFileService("DosCopy", source ? source : "")) return injected;
  if (source == nullptr || target == nullptr) return ERROR_INVALID_PARAMETER;
  Resolution from = Resolve(source);
  if (from.error != NO_ERROR) return from.error;
  Resolution to = Resolve(target);
  if (to.error != NO_ERROR) return to.error;
  struct stat facts {};
  if (USHORT rc = Examine(from.host, &facts)) return rc;
  if (S_ISDIR(facts.st_mode)) return ERROR_ACCESS_DENIED;
  bool replacing = (options & DCPY_EXISTING) != 0;
  struct stat targetFacts {};
  if (StatAsSeen(to.host, &targetFacts) == 0) {
    // A read-only target stays, whoever copies.
    if (S_ISDIR(targetFacts.st_mode) || (targetFacts.st_mode & S_IWUSR) == 0) return ERROR_ACCESS_DENIED;
    // Reached only for a writable target that is no directory; a directory or read-only target has
    // already given ERROR_ACCESS_DENIED, with or without DCPY_EXISTING.
    if (!replacing) return ERROR_FILE_EXISTS;
  } else if (USHORT rc = MissingFileError(to.host); rc != ERROR_FILE_NOT_FOUND) {
    // ERROR_FILE_NOT_FOUND means the target's folder exists, so the copy can create the file; a
    // missing folder ends the call here.
    return rc;
  }

  // Declared outside the block so that both locks outlive guard and still hold while the content
  // is copied.
  UniqueFd sourceLock;
  UniqueFd targetLock;
  {
    ShareGuard guard;
    if (!guard.held()) return ERROR_SHARING_VIOLATION;
    ParkedShares parkedSource(from.host);
    ParkedShares parkedTarget(to.host);
    if (USHORT rc = AcquireShare(from.host, {.read = true, .denyWrite = true}, &sourceLock, from.canonical)) return rc;
    // The target is closed to readers and writers alike, the source only to writers. If this
    // request fails, sourceLock is released on return.
    if (USHORT rc =
            AcquireShare(to.host, {.write = true, .denyRead = true, .denyWrite = true}, &targetLock, to.canonical))
      return rc;
  }
  UniqueFd content(OpenMachineFile(ContentAsSeen(from.host), O_RDONLY));
  if (!content.valid()) return OpenErrorFromErrno(errno);
  Replacement replacement;
  if (USHORT rc = BeginReplacement(to.host, content.get(), &replacement)) return rc;
  // The target's lock moves into the staged change together with the modes it was taken with; the
  // source's lock ends with this call.
  if (OpenTransaction() != nullptr)
    return StageReplacement(to.host, to.canonical, &replacement, std::move(targetLock),
                            {.write = true, .denyRead = true, .denyWrite = true});
  return CommitReplacement(&replacement, to.host, replacing);
}

// The level and buffer are checked before the path is resolved, so a wrong level is reported even
// for a missing file. The caller's buffer is written only after every check has passed.
USHORT DosQPathInfo(PCSZ path, USHORT level, FILESTATUS* info, USHORT infoSize, ULONG /*reserved*/) {
  if (USHORT injected = kernel::faults::detail::EnterFileService("DosQPathInfo", path ? path : "")) return injected;
  if (path == nullptr) return ERROR_INVALID_PARAMETER;
  if (USHORT rc = CheckStatusRequest(level, info, infoSize)) return rc;
  Resolution resolution = Resolve(path);
  if (resolution.error != NO_ERROR) return resolution.error;
  struct stat facts {};
  if (USHORT rc = Examine(resolution.host, &facts)) return rc;
  *info = StatusOf(facts);
  return NO_ERROR;
}
