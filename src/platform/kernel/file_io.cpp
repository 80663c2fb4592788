// Reading, writing, moving the pointer, sizing, querying and closing a
// handle. A handle with write access never writes its target in place: the
// first change starts the replace step, and close puts the new content in
// place.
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
#include "platform/kernel/pending_files.h"

namespace {

using namespace kernel;

std::string Subject(HFILE handle) { return "#" + std::to_string(handle); }

USHORT Enter(const char* service, HFILE handle) {
  return kernel::faults::detail::EnterFileService(service, Subject(handle));
}

// A change that failed ends the new content: the target keeps its old one,
// and the handle reports the failure until it is closed.
USHORT Fail(OpenFile* file, USHORT error) {
  AbandonReplacement(&file->replacement);
  file->failure = error;
  return error;
}

// The new content, begun on the first change of the handle.
USHORT PrepareChange(OpenFile* file) {
  if (file->failure != NO_ERROR) return file->failure;
  if (file->replacement.active()) return NO_ERROR;
  USHORT rc = BeginReplacement(file->target, file->startEmpty ? -1 : file->content.get(), &file->replacement);
  return rc == NO_ERROR ? rc : Fail(file, rc);
}

OpenFile* WritableFile(HFILE handle, USHORT* rc) {
  OpenFile* file = FindOpenFile(handle);
  if (file == nullptr) {
    *rc = ERROR_INVALID_HANDLE;
  } else if (!file->canWrite || file->drive != 0) {
    *rc = ERROR_ACCESS_DENIED;
  } else {
    *rc = NO_ERROR;
  }
  return *rc == NO_ERROR ? file : nullptr;
}

// An injected failure of a change counts as the change failing: the
// handle's new content is given up as after a real write error.
USHORT EnterChange(const char* service, HFILE handle) {
  USHORT injected = Enter(service, handle);
  if (injected != NO_ERROR) {
    if (OpenFile* file = FindOpenFile(handle); file != nullptr && file->canWrite && file->drive == 0)
      Fail(file, injected);
  }
  return injected;
}

}  // namespace

USHORT DosRead(HFILE handle, void* buffer, USHORT length, USHORT* bytesRead) {
  if (USHORT injected = Enter("DosRead", handle)) return injected;
  OpenFile* file = FindOpenFile(handle);
  if (file == nullptr) return ERROR_INVALID_HANDLE;
  if (bytesRead == nullptr || (buffer == nullptr && length != 0)) return ERROR_INVALID_PARAMETER;
  if (!file->canRead || file->drive != 0) return ERROR_ACCESS_DENIED;
  ssize_t got = 0;
  do {
    got = ::pread(file->ContentFd(), buffer, length, file->position);
  } while (got < 0 && errno == EINTR);
  if (got < 0) return ERROR_READ_FAULT;
  file->position += static_cast<ULONG>(got);
  *bytesRead = static_cast<USHORT>(got);
  return NO_ERROR;
}

USHORT DosWrite(HFILE handle, const void* buffer, USHORT length, USHORT* bytesWritten) {
  if (USHORT injected = EnterChange("DosWrite", handle)) return injected;
  USHORT rc = NO_ERROR;
  OpenFile* file = WritableFile(handle, &rc);
  if (file == nullptr) return rc;
  if (bytesWritten == nullptr || (buffer == nullptr && length != 0)) return ERROR_INVALID_PARAMETER;
  *bytesWritten = 0;
  if (length == 0) return file->failure;
  if ((rc = PrepareChange(file)) != NO_ERROR) return rc;
  const char* bytes = static_cast<const char*>(buffer);
  for (USHORT done = 0; done < length;) {
    ssize_t put =
        ::pwrite(file->replacement.fd.get(), bytes + done, length - done, static_cast<off_t>(file->position) + done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return Fail(file, put < 0 ? WriteErrorFromErrno(errno) : ERROR_DISK_FULL);
    done = static_cast<USHORT>(done + put);
  }
  file->position += length;
  *bytesWritten = length;
  return NO_ERROR;
}

USHORT DosChgFilePtr(HFILE handle, LONG distance, USHORT moveType, ULONG* newPointer) {
  if (USHORT injected = Enter("DosChgFilePtr", handle)) return injected;
  OpenFile* file = FindOpenFile(handle);
  if (file == nullptr) return ERROR_INVALID_HANDLE;
  if (file->drive != 0) return ERROR_ACCESS_DENIED;
  long long base = 0;
  switch (moveType) {
    case FILE_BEGIN: break;
    case FILE_CURRENT: base = file->position; break;
    case FILE_END: {
      struct stat facts {};
      if (::fstat(file->ContentFd(), &facts) != 0) return ERROR_READ_FAULT;
      base = facts.st_size;
      break;
    }
    default: return ERROR_INVALID_PARAMETER;
  }
  long long position = base + distance;
  if (position < 0) return ERROR_NEGATIVE_SEEK;
  if (position > 0xFFFFFFFFLL) return ERROR_INVALID_PARAMETER;
  file->position = static_cast<ULONG>(position);
  if (newPointer != nullptr) *newPointer = file->position;
  return NO_ERROR;
}

USHORT DosNewSize(HFILE handle, ULONG size) {
  if (USHORT injected = EnterChange("DosNewSize", handle)) return injected;
  USHORT rc = NO_ERROR;
  OpenFile* file = WritableFile(handle, &rc);
  if (file == nullptr) return rc;
  if ((rc = PrepareChange(file)) != NO_ERROR) return rc;
  if (::ftruncate(file->replacement.fd.get(), static_cast<off_t>(size)) != 0)
    return Fail(file, WriteErrorFromErrno(errno));
  return NO_ERROR;
}

USHORT DosQFileInfo(HFILE handle, USHORT level, FILESTATUS* info, USHORT infoSize) {
  if (USHORT injected = Enter("DosQFileInfo", handle)) return injected;
  OpenFile* file = FindOpenFile(handle);
  if (file == nullptr) return ERROR_INVALID_HANDLE;
  if (USHORT rc = CheckStatusRequest(level, info, infoSize)) return rc;
  struct stat facts {};
  int rc = file->drive != 0 ? StatMachineFile(file->target, &facts, true) : ::fstat(file->ContentFd(), &facts);
  if (rc != 0) return ERROR_READ_FAULT;
  *info = StatusOf(facts);
  return NO_ERROR;
}

USHORT DosClose(HFILE handle) {
  USHORT injected = Enter("DosClose", handle);
  OpenFile* file = FindOpenFile(handle);
  if (file == nullptr) return injected != NO_ERROR ? injected : ERROR_INVALID_HANDLE;
  // A close that fails is a flush that fails: the new content is given up
  // and the handle is gone, as after a real failure.
  USHORT rc = injected != NO_ERROR ? Fail(file, injected) : file->failure;
  // Inside a transaction the new content waits for the commit, and so does
  // the handle's share lock.
  if (rc == NO_ERROR && OpenTransaction() != nullptr && file->replacement.active())
    rc = StageReplacement(file->target, file->canonical, &file->replacement, std::move(file->shareLock), file->share);
  if (rc == NO_ERROR) rc = CommitReplacement(&file->replacement, file->target);
  AbandonReplacement(&file->replacement);
  // A file this handle created and could not fill goes again, as if the
  // open had not been; one that is still empty is not given up for lost
  // until the process ends.
  struct stat facts {};
  if (rc != NO_ERROR) UndoCreation(&file->creation);
  else if (file->creation.active() && StatMachineFile(file->target, &facts, true) == 0 && facts.st_size == 0)
    KeepCreationUntilExit(&file->creation);
  else
    ForgetCreation(&file->creation);
  RemoveOpenFile(handle);
  return rc;
}
