// The machine the kernel services work on: a directory with one folder per
// drive letter and machine.toml (boot drive, version, PATH, code page,
// country, drive types).
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/os2def.h"

namespace kernel {

enum class DriveKind { Fixed, Remote, Removable };

struct MachineDescription {
  char bootDrive = 'C';   // upper-case letter
  int osMajor = 2;
  std::string path;       // the environment variable PATH
  int codepage = 850;
  int country = 1;
  std::map<char, DriveKind> drives;  // upper-case letter; unlisted folders are fixed
  unsigned historyLimit = 100;       // saves kept in MACHINE/.kade/history (0: none)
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

// Makes the machine current for every kernel service of this process.
// Returns an error message, empty on success.
std::string MountMachine(const std::filesystem::path& machineDir);
void UnmountMachine();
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
