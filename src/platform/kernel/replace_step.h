// The one way a target file is written: a new file beside it, flushed and
// renamed over it, so that a failed or interrupted write leaves the target
// wholly old or wholly new (internal).
//
// The new file is named .NAME.kade-PID-XXXXXX in the target's directory; a
// mount for a run, which holds the run lock alone, removes those left.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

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
USHORT BeginReplacement(const std::filesystem::path& target, int oldContent, Replacement* replacement);

// Flushes the new file, renames it over target (or, with mayReplace false,
// puts it there only when target does not exist: 80 otherwise) and flushes
// the directory. On failure the new file is removed and the error returned.
USHORT CommitReplacement(Replacement* replacement, const std::filesystem::path& target, bool mayReplace = true);

// Removes the new file; the target stays as it was.
void AbandonReplacement(Replacement* replacement);

// Under the run lock, held alone: removes the new files below directory,
// which runs that died left (no other run is at work), but those in kept
// (named by a journal step still to be made). No link is followed.
void RemoveStrayReplacements(const std::filesystem::path& directory, const std::vector<std::filesystem::path>& kept);
// The same in directory itself, not below it (a folder of many files that
// are not kade's temporaries: the history's packs).
void RemoveStrayReplacementsIn(const std::filesystem::path& directory, const std::vector<std::filesystem::path>& kept);

// Whether name is that of a new file for the target targetName (or, on a
// FAT drive, a new file's 8.3 name, which names no target).
bool IsNewFileName(const std::string& name, const std::string& targetName);

}  // namespace kernel
