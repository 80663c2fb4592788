// `kade resources install MACHINE [--install-dir 'C:\KADE'] [--drive C=N]...`: copies kade's
// resource module and help library (from its resource folder, see
// install_layout.h) into the machine's install directory, as the module
// looks for them there: DLL\FENUMRES.DLL and KADEHELP.HLP, with their
// readable TOML forms beside them when kade has those (but on a FAT drive,
// whose names are 8.3). MACHINE may be a disk image.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "host/commands/drive_option.h"

namespace host {

struct ResourcesInstallOptions {
  std::filesystem::path machine;
  std::string installDir = "C:\\KADE";
  bool json = false;  // one JSON object on standard output instead of the lines
  DriveOverrides drives;  // --drive C=2, for a disk image
};

// The arguments after "resources"; nothing with error set when they are bad.
std::optional<ResourcesInstallOptions> ParseResourcesCommand(const std::vector<std::string>& arguments,
                                                             std::string* error);

// Prints one line per file: "installed PATH", or "unchanged PATH" where the
// machine has its bytes already (then it is not written, so that a fleet can
// run this every time); with --json one object whose "changed" tells whether
// a file was written. Returns kade's exit status: 0, 1 when kade's own files
// are missing, 2 for a bad machine or install directory, 5 when another run
// holds the machine.
int RunResourcesInstall(const ResourcesInstallOptions& options, std::ostream& out, std::ostream& err);

}  // namespace host
