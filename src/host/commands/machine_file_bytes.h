// A machine file read or written whole through the kernel's file services,
// so that a write is the kernel's replace step (a new file beside the
// target, named 8.3 on a FAT drive, flushed and renamed at the commit) and
// part of the open transaction.
#pragma once

#include <optional>
#include <string>

#include "platform/os2def.h"

namespace host {

// The bytes of a machine file now; nothing when it does not exist. *rc: why
// it could not be read (NO_ERROR when it was, or does not exist).
std::optional<std::string> CurrentBytes(const std::string& dosPath, USHORT* rc);

// Makes the file hold bytes (created when missing), or deletes it when
// bytes is nothing. Returns the kernel's error code.
USHORT PutBytes(const std::string& dosPath, const std::optional<std::string>& bytes);

}  // namespace host
