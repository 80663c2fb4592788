// The machine of this process: mounted once, then used by every service.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <system_error>

#include "platform/kernel/commit_journal.h"
#include "platform/kernel/creation_record.h"
#include "platform/kernel/fault_seam.h"
#include "platform/kernel/machine_files.h"
#include "platform/kernel/machine_state.h"
#include "platform/kernel/open_files.h"
#include "platform/kernel/path_resolution.h"
#include "platform/kernel/replace_step.h"
#include "platform/kernel/run_lock.h"
#include "platform/kernel/transaction.h"

namespace kernel {

namespace fs = std::filesystem;

namespace {

constexpr const char* kStateFolder = ".kade";

// Null while no machine is mounted; the functions below test for that or pass the null on.
std::unique_ptr<kernel::MountedMachine>& Current() {
  static std::unique_ptr<kernel::MountedMachine> machine;
  return machine;
}

std::string Refusal(const fs::path& file, int error) {
  if (error == ELOOP)
    return file.string() + " is a link: kade keeps its own files there and follows no link in it; nothing was written";
  return file.string() + ": " + std::strerror(error);
}

// The first link below kade's own folder, or nothing: libraries that write
// there by name (the history's) then find none to follow.
// Only folders and a link are kept of each listing (the history's pack
// folder holds many files).
std::optional<fs::path> LinkBelow(const fs::path& folder, int depth = 0) {
  std::vector<std::string> folders;
  std::optional<std::string> link;
  auto visit = [&](std::string_view name, unsigned char type) {
    if (type == DT_LNK && !link) link.emplace(name);
    if (type == DT_DIR) folders.emplace_back(name);
  };
  if (depth > 16 || !VisitMachineFolder(folder, visit, Links::None)) return std::nullopt;
  if (link) return folder / *link;
  for (const std::string& name : folders)
    if (std::optional<fs::path> below = LinkBelow(folder / name, depth + 1)) return below;
  return std::nullopt;
}

// A folder of this process's own for a preview's state, outside the machine.
std::optional<fs::path> PrivateStateFolder() {
  std::string parent;
  for (const char* variable : {"XDG_RUNTIME_DIR", "TMPDIR"})
    if (const char* value = std::getenv(variable); value != nullptr && *value == '/') {
      struct stat facts {};
      if (::stat(value, &facts) == 0 && S_ISDIR(facts.st_mode) && ::access(value, W_OK | X_OK) == 0) {
        parent = value;
        break;
      }
    }
  if (parent.empty()) parent = "/tmp";
  std::string pattern = parent + "/kade-preview-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) return std::nullopt;
  return fs::path(pattern);
}

// Opens MACHINE/.kade (making it for a run), never through a link.
std::string OpenStateFolder(MountedMachine& machine) {
  const fs::path folder = machine.root / kStateFolder;
  if (machine.purpose == MountPurpose::Run || machine.purpose == MountPurpose::Calls)
    if (::mkdirat(machine.rootFolder.get(), kStateFolder, 0755) != 0 && errno != EEXIST) return Refusal(folder, errno);
  machine.machineState.Reset(
      ::openat(machine.rootFolder.get(), kStateFolder, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!machine.machineState.valid()) {
    if (errno == ENOENT && machine.purpose != MountPurpose::Run && machine.purpose != MountPurpose::Calls) return {};
    return Refusal(folder, errno == ENOTDIR ? ELOOP : errno);
  }
  return {};
}

std::string TakeLock(MountedMachine& machine, bool* busy) {
  if (machine.purpose == MountPurpose::Calls) return {};
  const bool alone = machine.purpose == MountPurpose::Run;
  if (!machine.machineState.valid()) return {};  // nothing of kade's there yet: nothing to share
  if (!alone) {
    struct stat facts {};
    if (::fstatat(machine.machineState.get(), "configuration-run.lock", &facts, AT_SYMLINK_NOFOLLOW) != 0 &&
        errno == ENOENT)
      return {};
  }
  std::string reason;
  switch (TakeRunLock(alone, &machine.runLock, &reason)) {
    case RunLockResult::Granted: return {};
    case RunLockResult::Busy:
      *busy = true;
      return "another run is configuring " + machine.root.string() + "; try again when it has ended";
    case RunLockResult::Failed: break;
  }
  return "the run lock cannot be taken: " + reason;
}

MountOutcome Mount(const fs::path& machineDir, MountPurpose purpose) {
  MountOutcome outcome;
  std::error_code error;
  if (!fs::is_directory(machineDir, error)) {
    outcome.error = machineDir.string() + ": not a directory";
    return outcome;
  }
  MachineLoadResult loaded = ReadMachineDescription(machineDir);
  if (!loaded.description) {
    outcome.error = loaded.error;
    return outcome;
  }
  if (std::string problem = faults::detail::ArmFromEnvironment(); !problem.empty()) {
    outcome.error = problem;
    return outcome;
  }

  auto machine = std::make_unique<kernel::MountedMachine>();
  machine->purpose = purpose;
  machine->root = fs::absolute(machineDir, error).lexically_normal();
  if (machine->root.has_filename() == false && machine->root != machine->root.root_path())
    machine->root = machine->root.parent_path();
  machine->canonicalRoot = fs::canonical(machineDir, error);
  if (error) {
    outcome.error = machineDir.string() + ": " + error.message();
    return outcome;
  }
  machine->description = *loaded.description;
  machine->rootFolder.Reset(::open(machine->root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!machine->rootFolder.valid()) {
    outcome.error = Refusal(machine->root, errno);
    return outcome;
  }
  if ((outcome.error = OpenStateFolder(*machine)).empty() && machine->machineState.valid()) {
    machine->state.Reset(::fcntl(machine->machineState.get(), F_DUPFD_CLOEXEC, 0));
    machine->stateDirectory = machine->root / kStateFolder;
  }
  if (!outcome.error.empty()) return outcome;
  Current() = std::move(machine);
  MountedMachine& mounted = *Current();
  auto fail = [&](std::string message) {
    UnmountMachine();
    outcome.error = std::move(message);
    return outcome;
  };
  if (mounted.machineState.valid())
    if (std::optional<fs::path> link = LinkBelow(mounted.root / kStateFolder)) return fail(Refusal(*link, ELOOP));
  if (std::string problem = TakeLock(mounted, &outcome.busy); !problem.empty()) return fail(problem);

  if (purpose == MountPurpose::Preview) {
    // Nothing of the machine is written: the preview's state lives outside.
    std::optional<fs::path> own = PrivateStateFolder();
    if (!own) return fail(std::string("no folder for a dry run's own files: ") + std::strerror(errno));
    mounted.state.Reset(::open(own->c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    mounted.stateDirectory = *own;
    mounted.privateState = true;
  }
  if (!mounted.state.valid()) return {};
  if (purpose == MountPurpose::Read) return {};
  if (MakeMachineFolders(mounted.stateDirectory / "locks") != 0)
    return fail(Refusal(mounted.stateDirectory / "locks", errno));
  if (purpose != MountPurpose::Run) {
    if (mounted.machineState.valid()) mounted.unfinished = StepsLeftWhole(mounted.root, mounted.root / kStateFolder);
    mounted.pendingCommit = !mounted.unfinished.empty();
    return {};
  }
  // Under the run lock, alone: whatever else is on the machine is left by a
  // run that died. A commit that a crash interrupted is finished when its
  // journal is whole, else dropped (its new files are strays then).
  bool journalRead = true;
  mounted.unfinished = RecoverCommit(mounted.root, mounted.stateDirectory, &journalRead);
  if (!journalRead) {
    outcome.refused = mounted.notices;
    return outcome;
  }
  std::vector<fs::path> kept;
  for (const JournalStep& step : mounted.unfinished)
    if (!step.remove) kept.push_back(step.newFile);
  // New files of writes that a crash interrupted: the targets are whole.
  // A file a journal step still names is kept for the next mount.
  RemoveStrayReplacements(mounted.stateDirectory / "staging", kept);
  // What a history entry staged with a commit that never began.
  for (const char* folder : {"history", "history/objects/pack", "history/refs/heads"})
    RemoveStrayReplacementsIn(mounted.stateDirectory / folder, kept);
  std::vector<FolderEntry> entries;
  ListMachineFolder(mounted.root, &entries);
  for (const FolderEntry& entry : entries) {
    if (entry.name.size() != 1 || entry.name[0] < 'A' || entry.name[0] > 'Z') continue;
    if (entry.type == DT_DIR) RemoveStrayReplacements(mounted.root / entry.name, kept);
    if (entry.type == DT_LNK)
      NoticeRefusal((mounted.root / entry.name).string() + " is a link, not a drive folder: nothing in it was touched");
  }
  // Files created by processes that ended before they closed them.
  UndoStrayCreations(mounted.stateDirectory);
  outcome.refused = mounted.notices;
  return outcome;
}

}  // namespace

const MountedMachine* Mounted() { return Current().get(); }

void NoticeRefusal(std::string line) {
  if (Current()) Current()->notices.push_back(std::move(line));
}
MountedMachine* MutableMounted() { return Current().get(); }

fs::path StateDirectory(const MountedMachine& machine) { return machine.stateDirectory; }

int DriveFolder(MountedMachine& machine, char letter) {
  if (letter < 'A' || letter > 'Z') return -1;
  UniqueFd& drive = machine.drives[static_cast<std::size_t>(letter - 'A')];
  if (!drive.valid()) {
    // A drive folder may be a mount point (a mounted disk image), never a link.
    const char name[2] = {letter, '\0'};
    drive.Reset(::openat(machine.rootFolder.get(), name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  }
  return drive.get();
}

MountOutcome MountMachineFor(const fs::path& machineDir, MountPurpose purpose) {
  UnmountMachine();
  return Mount(machineDir, purpose);
}

std::string MountMachine(const fs::path& machineDir) { return MountMachineFor(machineDir, MountPurpose::Run).error; }

void UnmountMachine() {
  kernel::AbandonOpenFiles();
  AbandonTransaction();
  if (Current() && Current()->privateState) {
    std::error_code ignored;
    fs::remove_all(Current()->stateDirectory, ignored);
  }
  Current().reset();
}

bool MachineMounted() { return Current() != nullptr; }

bool HoldsRunLock() {
  // A preview or a read took what share there was to take (none on a
  // machine that kade never ran on).
  return Current() != nullptr && (Current()->runLock.valid() || Current()->purpose == MountPurpose::Preview ||
                                  Current()->purpose == MountPurpose::Read);
}

bool PendingCommitLeft() { return Current() != nullptr && Current()->pendingCommit; }

// Without a machine this is a static empty description, so the reference can be read either way.
const MachineDescription& CurrentMachine() {
  static const MachineDescription kNone{};
  return Current() ? Current()->description : kNone;
}

const fs::path& MachineDirectory() {
  static const fs::path kNone;
  return Current() ? Current()->root : kNone;
}

// Says where the path leads, not that a file is there: a name that matches nothing still gives a
// host path. The particular error of Resolve is dropped.
std::optional<fs::path> ResolveMachinePath(std::string_view dosPath) {
  kernel::Resolution resolution = kernel::Resolve(dosPath);
  if (resolution.error != NO_ERROR) return std::nullopt;
  return resolution.host;
}

// PATH is the one variable known here, and the comparison is exact, so "path" gives nothing.
std::optional<std::string> MachineEnvironment(std::string_view name) {
  if (!Current()) return std::nullopt;
  if (name == "PATH") return Current()->description.path;
  return std::nullopt;
}

}  // namespace kernel
