// Host file facts in the shapes the file services report (internal).
#pragma once

#include <sys/stat.h>

#include <filesystem>

#include "platform/kernel/doscalls.h"

namespace kernel {

// Level 1 information of a host file.
FILESTATUS StatusOf(const struct stat& facts);

// Checks the caller's level 1 request: 124 for another level, 87 without a
// buffer, 111 when the buffer is too small.
USHORT CheckStatusRequest(USHORT level, const FILESTATUS* info, USHORT infoSize);

// The error for a host file that does not exist: 2 when its directory
// exists, else 3.
USHORT MissingFileError(const std::filesystem::path& host);

}  // namespace kernel
