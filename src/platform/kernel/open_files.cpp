/*
 * Keeps the open files of the process in one fixed table, where the index of a slot is the handle.
 * The table owns each file: a pointer from FindOpenFile is good until the handle is removed or all
 * are abandoned.
 */
#include "platform/kernel/open_files.h"

#include <array>
#include <memory>

namespace kernel {

namespace {

// Handles 0 to 2 are the standard files of a process on the legacy system;
// the module never receives them.
constexpr HFILE kFirstHandle = 3;
// The highest handle is 254, so slots 3 to 254 allow 252 files at once.
constexpr std::size_t kHandleCount = 255;

std::array<std::unique_ptr<OpenFile>, kHandleCount>& Table() {
  static std::array<std::unique_ptr<OpenFile>, kHandleCount> table;
  return table;
}

}  // namespace

USHORT AddOpenFile(OpenFile&& file, HFILE* handle) {
  auto& table = Table();
  for (std::size_t slot = kFirstHandle; slot < table.size(); ++slot) {
    if (!table[slot]) {
      // The file is moved only once a free slot is found; when the table is full, the caller's
      // file and handle are untouched.
      table[slot] = std::make_unique<OpenFile>(std::move(file));
      *handle = static_cast<HFILE>(slot);
      return NO_ERROR;
    }
  }
  return ERROR_TOO_MANY_OPEN_FILES;
}

OpenFile* FindOpenFile(HFILE handle) {
  auto& table = Table();
  return handle < table.size() ? table[handle].get() : nullptr;
}

void RemoveOpenFile(HFILE handle) {
  auto& table = Table();
  if (handle < table.size()) table[handle].reset();
}

void AbandonOpenFiles() {
  for (auto& file : Table()) {
    // The unfinished new content is given up before the entry that describes it is destroyed.
    if (file) AbandonReplacement(&file->replacement);
    file.reset();
  }
}

}  // namespace kernel
