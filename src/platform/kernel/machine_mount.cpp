// The machine of this process: mounted once, then used by every service.
#include <memory>
#include <system_error>

#include "platform/kernel/commit_journal.h"
#include "platform/kernel/creation_record.h"
#include "platform/kernel/fault_seam.h"
#include "platform/kernel/machine_state.h"
#include "platform/kernel/open_files.h"
#include "platform/kernel/path_resolution.h"
#include "platform/kernel/replace_step.h"
#include "platform/kernel/transaction.h"

namespace kernel {

namespace fs = std::filesystem;

namespace {

std::unique_ptr<kernel::MountedMachine>& Current() {
  static std::unique_ptr<kernel::MountedMachine> machine;
  return machine;
}

}  // namespace

const MountedMachine* Mounted() { return Current().get(); }

fs::path StateDirectory(const MountedMachine& machine) { return machine.root / ".kade"; }

std::string MountMachine(const fs::path& machineDir) {
  UnmountMachine();
  std::error_code error;
  if (!fs::is_directory(machineDir, error)) return machineDir.string() + ": not a directory";
  MachineLoadResult loaded = ReadMachineDescription(machineDir);
  if (!loaded.description) return loaded.error;
  if (std::string problem = faults::detail::ArmFromEnvironment(); !problem.empty()) return problem;

  auto machine = std::make_unique<kernel::MountedMachine>();
  machine->root = fs::absolute(machineDir, error);
  machine->canonicalRoot = fs::canonical(machineDir, error);
  if (error) return machineDir.string() + ": " + error.message();
  machine->description = *loaded.description;
  fs::create_directories(kernel::StateDirectory(*machine) / "locks", error);
  if (error) return kernel::StateDirectory(*machine).string() + ": " + error.message();
  // A commit that a crash interrupted: finished when its journal is whole,
  // else dropped (its new files are strays then).
  kernel::RecoverCommit(machine->root, kernel::StateDirectory(*machine));
  // New files of writes that a crash interrupted: the targets are whole.
  kernel::RemoveStrayReplacements(kernel::StateDirectory(*machine) / "staging");
  // What a history entry staged with a commit that never began.
  for (const char* folder : {"history", "history/objects/pack", "history/refs/heads"})
    kernel::RemoveStrayReplacementsIn(kernel::StateDirectory(*machine) / folder);
  for (const auto& entry : fs::directory_iterator(machine->root, error)) {
    std::string name = entry.path().filename().string();
    if (name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z' && entry.is_directory(error))
      kernel::RemoveStrayReplacements(entry.path());
  }
  // Files created by processes that ended before they closed them.
  kernel::UndoStrayCreations(kernel::StateDirectory(*machine));
  Current() = std::move(machine);
  return {};
}

void UnmountMachine() {
  kernel::AbandonOpenFiles();
  AbandonTransaction();
  Current().reset();
}

bool MachineMounted() { return Current() != nullptr; }

const MachineDescription& CurrentMachine() {
  static const MachineDescription kNone{};
  return Current() ? Current()->description : kNone;
}

const fs::path& MachineDirectory() {
  static const fs::path kNone;
  return Current() ? Current()->root : kNone;
}

std::optional<fs::path> ResolveMachinePath(std::string_view dosPath) {
  kernel::Resolution resolution = kernel::Resolve(dosPath);
  if (resolution.error != NO_ERROR) return std::nullopt;
  return resolution.host;
}

std::optional<std::string> MachineEnvironment(std::string_view name) {
  if (!Current()) return std::nullopt;
  if (name == "PATH") return Current()->description.path;
  return std::nullopt;
}

}  // namespace kernel
