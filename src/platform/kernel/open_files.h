// The handles of DosOpen (internal).
#pragma once

#include <filesystem>

#include "platform/kernel/creation_record.h"
#include "platform/kernel/replace_step.h"
#include "platform/kernel/share_locks.h"
#include "platform/kernel/unique_fd.h"
#include "platform/os2def.h"

namespace kernel {

struct OpenFile {
  char drive = 0;                   // a drive opened for device access ("C:"), else 0
  std::filesystem::path target;     // the host file
  std::filesystem::path canonical;  // as Resolve gave it
  ShareRequest share;               // the rights the handle's lock holds
  UniqueFd content;                 // the target as opened; reads come from it
  UniqueFd shareLock;               // the handle's share-mode locks
  bool canRead = false;
  bool canWrite = false;
  ULONG position = 0;
  // New content under way: it starts as a copy of the old one, or empty
  // when the open replaced the file.
  Replacement replacement;
  bool startEmpty = false;
  // Set when this open created the target: it stays empty until the close.
  CreationRecord creation;
  // A write that failed ended the new content; the handle then only closes,
  // with this error.
  USHORT failure = NO_ERROR;

  // The descriptor that holds the content as this handle sees it.
  int ContentFd() const { return replacement.active() ? replacement.fd.get() : content.get(); }
};

// Stores the file under a new handle; 4 when no handle is left.
USHORT AddOpenFile(OpenFile&& file, HFILE* handle);

// The file of a handle, or nullptr for a handle that is not open.
OpenFile* FindOpenFile(HFILE handle);

void RemoveOpenFile(HFILE handle);

// Forgets every handle, leaving their targets as they were.
void AbandonOpenFiles();

}  // namespace kernel
