// The machine the kernel services work on: a directory with one folder per
// drive letter and machine.toml (boot drive, version, PATH, code page,
// country, drive types).
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/os2def.h"

namespace kernel {

enum class DriveKind { Fixed, Remote, Removable };

struct MachineDescription {
  char bootDrive = 'C';  // upper-case letter
  int osMajor = 2;
  std::string path;  // the environment variable PATH
  int codepage = 850;
  int country = 1;
  std::map<char, DriveKind> drives;  // upper-case letter; unlisted folders are fixed
  unsigned historyLimit = 100;       // saves kept in MACHINE/.kade/history (0: none)
  // A disk image's drives: the partition each letter names (C = { partition
  // = 1 }), and those whose file system is FAT, where every name written is
  // an 8.3 name (format = "fat").
  std::map<char, int> partitions;
  std::set<char> shortNameDrives;
};

// Reads MACHINE/machine.toml. On failure returns an error message naming the
// file, line and column. The boot drive and every drive listed must have
// their folders (MACHINE/C/); the parse alone checks them only when given a
// way to look.
struct MachineLoadResult {
  std::optional<MachineDescription> description;
  std::string error;
};
using DriveFolderCheck = std::function<bool(char letter)>;
MachineLoadResult ReadMachineDescription(const std::filesystem::path& machineDir);
MachineLoadResult ParseMachineDescription(std::string_view tomlText, const std::string& sourceName,
                                          const DriveFolderCheck& hasDriveFolder = {});

// What a mount is for:
// - Run: a run that may write (a configuration, an undo). It takes the
//   machine's run lock (MACHINE/.kade/configuration-run.lock) for itself
//   alone and holds it until the unmount, so that every commit, recovery and
//   history entry of the run is made under it; only then does it finish or
//   drop a commit a crash left, and take away the temporaries of runs that
//   died (whoever else is at work on the machine is refused by the lock).
// - Preview: a dry run. It shares the run lock with other readers when
//   MACHINE/.kade is there, writes nothing of the machine (its staging and
//   share locks live in a folder of its own outside it) and recovers
//   nothing: a commit a crash left is reported (PendingCommitLeft).
// - Read: reads only (history); shares the run lock as a preview does.
// - Calls: a host that holds no lock between the module's calls: each call
//   takes the run lock for itself (its commit then ends outside it), and
//   nothing is recovered or swept. For hosts other than kade.
// MACHINE/.kade and everything in it is made and opened without following a
// link; a link there refuses the mount with its name, and nothing is written.
enum class MountPurpose { Run, Preview, Read, Calls };

struct MountOutcome {
  std::string error;  // empty on success
  bool busy = false;  // refused because another run holds the machine
  // What the mount found and would not touch: journal steps, creation
  // records or new files that a link or a path outside the drives leads to.
  std::vector<std::string> refused;
};

// Makes the machine current for every kernel service of this process.
MountOutcome MountMachineFor(const std::filesystem::path& machineDir, MountPurpose purpose);
// A mount for a run; returns an error message, empty on success.
std::string MountMachine(const std::filesystem::path& machineDir);
void UnmountMachine();

// Whether this process holds the run lock of the mounted machine (a mount
// for a run holds it alone; a preview or a read shares it).
bool HoldsRunLock();

// A mount that recovered nothing found a commit a crash left (its journal
// is whole): any run but a dry run finishes it.
bool PendingCommitLeft();
bool MachineMounted();
const MachineDescription& CurrentMachine();
const std::filesystem::path& MachineDirectory();

// Maps a path of the machine ("C:\A\B", "\A\B" on the boot drive, either
// separator, any letter case) to the host file it names. Components that
// exist are matched without regard to case; the rest keep the given case.
// Returns nothing when the drive has no folder or the path would leave the
// drive's folder.
std::optional<std::filesystem::path> ResolveMachinePath(std::string_view dosPath);

// Value of an environment variable of the machine ("PATH"), if set.
std::optional<std::string> MachineEnvironment(std::string_view name);

// The host file a module handle of DosLoadModule was loaded from.
std::optional<std::filesystem::path> ModuleFile(HMODULE module);

}  // namespace kernel
