// Small helpers for the kernel tests: opening, writing and reading through
// the services, and looking for new files the replace step left behind.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/kernel/doscalls.h"

namespace kerneltest {

struct Opened {
  USHORT rc = 0;
  HFILE handle = 0;
  USHORT action = 0;
};

inline Opened Open(const char* name, USHORT openFlags, USHORT openMode) {
  Opened opened;
  opened.rc = DosOpen(name, &opened.handle, &opened.action, 0, FILE_NORMAL, openFlags, openMode, 0);
  return opened;
}

constexpr USHORT kOpenExisting = OPEN_ACTION_OPEN_IF_EXISTS | OPEN_ACTION_FAIL_IF_NEW;
constexpr USHORT kCreateNew = OPEN_ACTION_CREATE_IF_NEW | OPEN_ACTION_FAIL_IF_EXISTS;

inline USHORT Write(HFILE handle, std::string_view bytes) {
  USHORT written = 0;
  return DosWrite(handle, bytes.data(), static_cast<USHORT>(bytes.size()), &written);
}

// Everything from the handle's pointer on.
inline std::string ReadRest(HFILE handle) {
  std::string text;
  char buffer[256];
  USHORT got = 0;
  while (DosRead(handle, buffer, sizeof buffer, &got) == NO_ERROR && got != 0) text.append(buffer, got);
  return text;
}

// Files below directory whose name marks them as a replace step's new file.
inline int NewFilesBelow(const std::filesystem::path& directory) {
  int count = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(directory)) {
    if (entry.path().filename().string().find(".kade-") != std::string::npos) ++count;
  }
  return count;
}

}  // namespace kerneltest
