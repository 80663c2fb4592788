// The one way a target file is written: a new file beside it, flushed and
// renamed over it, so that a failed or interrupted write leaves the target
// wholly old or wholly new (internal).
//
// The new file is named .NAME.kade-PID-XXXXXX in the target's directory; a
// mount removes those whose process is gone.
#pragma once

#include <filesystem>

#include "platform/kernel/unique_fd.h"
#include "platform/os2def.h"

namespace kernel {

struct Replacement {
  std::filesystem::path file;  // the new file; empty when none is under way
  UniqueFd fd;
  bool active() const { return fd.valid(); }
};

// Creates the new file beside target, exclusively, with the target's
// permissions, holding a copy of oldContent (a descriptor of the target, or
// -1 for an empty start).
USHORT BeginReplacement(const std::filesystem::path& target, int oldContent,
                        Replacement* replacement);

// Flushes the new file, renames it over target (or, with mayReplace false,
// puts it there only when target does not exist: 80 otherwise) and flushes
// the directory. On failure the new file is removed and the error returned.
USHORT CommitReplacement(Replacement* replacement, const std::filesystem::path& target,
                         bool mayReplace = true);

// Removes the new file; the target stays as it was.
void AbandonReplacement(Replacement* replacement);

// Removes new files below directory left by processes that are gone.
void RemoveStrayReplacements(const std::filesystem::path& directory);
// The same in directory itself, not below it (a folder of many files that
// are not kade's temporaries: the history's packs).
void RemoveStrayReplacementsIn(const std::filesystem::path& directory);

}  // namespace kernel
