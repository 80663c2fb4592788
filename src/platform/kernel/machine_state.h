// The mounted machine as the kernel services see it (internal).
#pragma once

#include <filesystem>

#include "platform/kernel/machine.h"

namespace kernel {

struct MountedMachine {
  std::filesystem::path root;           // as given to MountMachine
  std::filesystem::path canonicalRoot;  // with links resolved, for containment checks
  MachineDescription description;
};

// The mounted machine, or nullptr.
const MountedMachine* Mounted();

// Where the kernel keeps its own state on the machine; never reachable
// through machine paths.
std::filesystem::path StateDirectory(const MountedMachine& machine);

}  // namespace kernel
