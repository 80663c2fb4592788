// DosOpen: open actions, access and share modes, and drives opened as
// devices.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/kernel/doscalls.h"
#include "platform/kernel/fault_seam.h"
#include "platform/kernel/file_status.h"
#include "platform/kernel/host_errors.h"
#include "platform/kernel/machine_files.h"
#include "platform/kernel/open_files.h"
#include "platform/kernel/path_resolution.h"
#include "platform/kernel/pending_files.h"
#include "platform/kernel/share_locks.h"
#include "platform/kernel/short_names.h"

namespace {

using namespace kernel;
namespace fs = std::filesystem;

// The first two masks cut fields from openMode, the last two from openFlags. Each keeps its bits
// in place, so the results compare directly with the OPEN_ constants, without shifting.
constexpr USHORT kAccessMask = 0x0007;
constexpr USHORT kShareMask = 0x0070;
constexpr USHORT kExistsMask = 0x000F;
constexpr USHORT kNewMask = 0x00F0;

// Access as asked for by the caller, kept twice: read and write steer the permission checks and
// the handle, while share carries them together with the deny flags to AcquireShare.
struct Mode {
  bool read = false;
  bool write = false;
  ShareRequest share;
};

// The access and share fields of fsOpenMode; false when they are not ones
// the system knows.
bool DecodeMode(USHORT openMode, Mode* mode) {
  switch (openMode & kAccessMask) {
    case OPEN_ACCESS_READONLY: mode->read = true; break;
    case OPEN_ACCESS_WRITEONLY: mode->write = true; break;
    case OPEN_ACCESS_READWRITE: mode->read = mode->write = true; break;
    default: return false;
  }
  mode->share.read = mode->read;
  mode->share.write = mode->write;
  switch (openMode & kShareMask) {
    case OPEN_SHARE_DENYREADWRITE: mode->share.denyRead = mode->share.denyWrite = true; break;
    case OPEN_SHARE_DENYWRITE: mode->share.denyWrite = true; break;
    case OPEN_SHARE_DENYREAD: mode->share.denyRead = true; break;
    case OPEN_SHARE_DENYNONE: break;
    default: return false;
  }
  return true;
}

// Opens a drive by its bare name. The handle gets no content descriptor and no share lock, only
// the drive letter, the host folder and read access; a name that is more than a drive is refused.
USHORT OpenDrive(std::string_view name, HFILE* handle, USHORT* action) {
  char drive = BareDrive(name);
  if (drive == 0) return ERROR_INVALID_PARAMETER;
  Resolution resolution = Resolve(name);
  if (resolution.error != NO_ERROR) return resolution.error;
  OpenFile file;
  file.drive = drive;
  file.target = resolution.host;
  file.canRead = true;
  USHORT rc = AddOpenFile(std::move(file), handle);
  if (rc == NO_ERROR) *action = FILE_EXISTED;
  return rc;
}

// Whether the caller may write the target. A file without write permission
// for its owner is read-only to every run, root's too (the system's
// read-only attribute); the folder, where the replace step puts the new
// file, must let the caller write. A dry run sees a disk image's drives
// mounted read-only (the image is opened for reading only): it answers as
// the run it stands for, which has them writable.
bool MayWrite(const fs::path& target, bool exists) {
  struct stat facts {};
  if (exists && (StatMachineFile(ContentAsSeen(target), &facts, true) != 0 || (facts.st_mode & S_IWUSR) == 0))
    return false;
  UniqueFd folder(OpenMachineFile(target.parent_path(), O_PATH | O_DIRECTORY));
  if (!folder.valid()) return false;
  if (::faccessat(folder.get(), "", W_OK | X_OK, AT_EMPTY_PATH | AT_EACCESS) == 0) return true;
  const Transaction* transaction = errno == EROFS && OnImageDrive(target) ? OpenTransaction() : nullptr;
  return transaction != nullptr && transaction->options.dryRun;
}

USHORT OpenExisting(USHORT existsAction, const Mode& mode, ULONG initialSize, OpenFile* file, USHORT* action) {
  const fs::path& target = file->target;
  if (existsAction == OPEN_ACTION_FAIL_IF_EXISTS) return ERROR_OPEN_FAILED;
  // Inside a transaction a file with a pending change is read from its new
  // content.
  const fs::path& content = ContentAsSeen(target);
  if (mode.write && !MayWrite(target, true)) return ERROR_ACCESS_DENIED;
  // The file checked is the file read: one open, below the drive's folder.
  file->content.Reset(OpenMachineFile(content, O_RDONLY));
  if (!file->content.valid() && mode.read) return errno == EACCES ? ERROR_ACCESS_DENIED : OpenErrorFromErrno(errno);
  if (!file->content.valid()) file->content.Reset(OpenMachineFile(content, O_PATH));
  if (!file->content.valid()) return OpenErrorFromErrno(errno);
  USHORT rc = AcquireShare(target, mode.share, &file->shareLock, file->canonical);
  if (rc != NO_ERROR) return rc;
  if (existsAction == OPEN_ACTION_REPLACE_IF_EXISTS) {
    // The new, empty content is put in place at close, even when nothing
    // is written.
    file->startEmpty = true;
    rc = BeginReplacement(target, -1, &file->replacement);
    if (rc == NO_ERROR && initialSize != 0 && ::ftruncate(file->replacement.fd.get(), initialSize) != 0)
      rc = WriteErrorFromErrno(errno);
    if (rc != NO_ERROR) {
      AbandonReplacement(&file->replacement);
      return rc;
    }
    *action = FILE_TRUNCATED;
  } else {
    *action = FILE_EXISTED;
  }
  return NO_ERROR;
}

// Inside a transaction nothing appears at the target before the commit: the
// new file holds the content from the open on.
USHORT CreateInTransaction(const fs::path& target, ULONG initialSize, USHORT attribute, OpenFile* file,
                           USHORT* action) {
  file->startEmpty = true;
  USHORT rc = BeginReplacement(target, -1, &file->replacement);
  int fd = file->replacement.fd.get();
  struct stat facts {};
  if (rc == NO_ERROR && (attribute & FILE_READONLY) != 0 && ::fstat(fd, &facts) == 0)
    ::fchmod(fd, facts.st_mode & 07555);
  if (rc == NO_ERROR && initialSize != 0 && ::ftruncate(fd, initialSize) != 0) rc = WriteErrorFromErrno(errno);
  if (rc != NO_ERROR) {
    AbandonReplacement(&file->replacement);
    return rc;
  }
  *action = FILE_CREATED;
  return NO_ERROR;
}

USHORT CreateNew(USHORT newAction, const Mode& mode, ULONG initialSize, USHORT attribute, OpenFile* file,
                 USHORT* action) {
  const fs::path& target = file->target;
  if (newAction != OPEN_ACTION_CREATE_IF_NEW) return ERROR_OPEN_FAILED;
  if (!MayWrite(target, false)) return ERROR_ACCESS_DENIED;
  USHORT rc = AcquireShare(target, mode.share, &file->shareLock, file->canonical);
  if (rc != NO_ERROR) return rc;
  if (OpenTransaction() != nullptr) return CreateInTransaction(target, initialSize, attribute, file, action);
  // Created empty at once, so that others see it exists; its content
  // arrives through the replace step. The creation is recorded first, so
  // that a close that fails, or a crash before the close, does not leave
  // the empty file behind.
  RecordCreation(target, &file->creation);
  file->content.Reset(OpenMachineFile(target, O_RDONLY | O_CREAT | O_EXCL, 0666));
  if (!file->content.valid()) {
    int error = errno;
    ForgetCreation(&file->creation);
    return error == EEXIST ? ERROR_OPEN_FAILED : OpenErrorFromErrno(error);
  }
  if ((attribute & FILE_READONLY) != 0) {
    struct stat facts {};
    if (::fstat(file->content.get(), &facts) == 0) ::fchmod(file->content.get(), facts.st_mode & 07555);
  }
  if (initialSize != 0) {
    file->startEmpty = true;
    rc = BeginReplacement(target, -1, &file->replacement);
    if (rc == NO_ERROR && ::ftruncate(file->replacement.fd.get(), initialSize) != 0) rc = WriteErrorFromErrno(errno);
    if (rc != NO_ERROR) {
      AbandonReplacement(&file->replacement);
      UnlinkMachineFile(target);
      ForgetCreation(&file->creation);
      return rc;
    }
  }
  *action = FILE_CREATED;
  return NO_ERROR;
}

}  // namespace

USHORT DosOpen(PCSZ fileName, HFILE* handle, USHORT* action, ULONG initialSize, USHORT attribute, USHORT openFlags,
               USHORT openMode, ULONG /*reserved*/) {
  if (USHORT injected = kernel::faults::detail::EnterFileService("DosOpen", fileName ? fileName : "")) return injected;
  if (fileName == nullptr || handle == nullptr || action == nullptr) return ERROR_INVALID_PARAMETER;
  if ((openMode & OPEN_FLAGS_DASD) != 0) return OpenDrive(fileName, handle, action);

  Mode mode;
  USHORT existsAction = openFlags & kExistsMask;
  USHORT newAction = openFlags & kNewMask;
  if (!DecodeMode(openMode, &mode) || existsAction > OPEN_ACTION_REPLACE_IF_EXISTS ||
      (newAction != OPEN_ACTION_FAIL_IF_NEW && newAction != OPEN_ACTION_CREATE_IF_NEW) ||
      (existsAction == OPEN_ACTION_FAIL_IF_EXISTS && newAction == OPEN_ACTION_FAIL_IF_NEW))
    return ERROR_INVALID_PARAMETER;

  Resolution resolution = Resolve(fileName);
  if (resolution.error != NO_ERROR) return resolution.error;
  ShareGuard guard;
  if (!guard.held()) return ERROR_SHARING_VIOLATION;
  ParkedShares parked(resolution.host);
  OpenFile file;
  file.target = std::move(resolution.host);
  file.canonical = std::move(resolution.canonical);
  const fs::path& target = file.target;
  file.share = mode.share;
  file.canRead = mode.read;
  file.canWrite = mode.write;
  struct stat facts {};
  USHORT rc = NO_ERROR;
  bool created = false;
  if (StatAsSeen(target, &facts) == 0) {
    if (S_ISDIR(facts.st_mode)) return ERROR_ACCESS_DENIED;
    rc = OpenExisting(existsAction, mode, initialSize, &file, action);
  } else if (errno == ENOENT) {
    rc = MissingFileError(target);
    if (rc == ERROR_FILE_NOT_FOUND) {
      rc = CreateNew(newAction, mode, initialSize, attribute, &file, action);
      created = rc == NO_ERROR;
    }
  } else {
    rc = errno == ENOTDIR ? ERROR_PATH_NOT_FOUND : OpenErrorFromErrno(errno);
  }
  if (rc != NO_ERROR) return rc;
  rc = AddOpenFile(std::move(file), handle);
  if (rc != NO_ERROR) {
    AbandonReplacement(&file.replacement);
    if (created) UndoCreation(&file.creation);
  }
  return rc;
}
