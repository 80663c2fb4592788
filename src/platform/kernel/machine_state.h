// The mounted machine as the kernel services see it (internal).
#pragma once

#include <array>
#include <filesystem>

#include <vector>

#include "platform/kernel/commit_journal.h"
#include "platform/kernel/machine.h"
#include "platform/kernel/unique_fd.h"

namespace kernel {

struct MountedMachine {
  std::filesystem::path root;           // as given to MountMachine, made absolute and normal
  std::filesystem::path canonicalRoot;  // with links resolved, for containment checks
  MachineDescription description;
  MountPurpose purpose = MountPurpose::Run;
  // Every file of the machine is reached from these (machine_files.h).
  UniqueFd rootFolder;
  UniqueFd machineState;  // MACHINE/.kade; invalid when a preview or a read found none
  // Where this mount keeps its state files (journal, share locks, creation
  // records, staging): MACHINE/.kade, or a preview's own folder outside the
  // machine (removed at the unmount).
  UniqueFd state;
  std::filesystem::path stateDirectory;
  bool privateState = false;
  UniqueFd runLock;  // held until the unmount; invalid for Calls
  bool pendingCommit = false;
  // Steps of a crashed commit that the mount could not make: the run's
  // first commit makes them first (its journal keeps them meanwhile). For
  // a preview, the steps of such a commit, which it shows as made.
  std::vector<JournalStep> unfinished;
  // What the mount refused to touch (a link where kade's files or steps
  // lead), one line each, for the host to say.
  std::vector<std::string> notices;
  std::array<UniqueFd, 26> drives;  // opened on first use, never through a link
};

// The mounted machine, or nullptr.
const MountedMachine* Mounted();
MountedMachine* MutableMounted();

// Where the kernel keeps its own state on the machine (or, for a preview,
// beside it); never reachable through machine paths.
std::filesystem::path StateDirectory(const MountedMachine& machine);

// Adds a line to what the mount says it refused.
void NoticeRefusal(std::string line);

// The descriptor of a drive's folder, or -1 when the drive has none (or
// its folder is a link).
int DriveFolder(MountedMachine& machine, char letter);

}  // namespace kernel
