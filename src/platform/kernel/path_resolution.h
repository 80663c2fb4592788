// Machine paths to host files, with the error a service reports when a path
// does not resolve (internal).
#pragma once

#include <filesystem>
#include <string_view>

#include "platform/os2def.h"

namespace kernel {

struct Resolution {
  std::filesystem::path host;  // valid when error is 0
  char drive = 0;              // upper-case letter
  USHORT error = NO_ERROR;     // 15 no such drive, 3 leaves the machine or no machine
  // The same file below the machine's canonical root when no link lies on
  // the way (every existing component is a plain file or folder), so that
  // whoever needs the canonical path need not ask the file system again;
  // empty otherwise.
  std::filesystem::path canonical;
};

Resolution Resolve(std::string_view dosPath);

// A bare drive name ("C:"), as opened for device access; 0 otherwise.
char BareDrive(std::string_view dosPath);

}  // namespace kernel
