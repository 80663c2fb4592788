// The command line of kade: `kade configure MACHINE [options]`.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "host/commands/drive_option.h"
#include "platform/os2def.h"

namespace host {

enum class OnHandOff { Stop, Resume };

// --frontend: who stands in for the user. Automatic: the script front end
// with --script, the terminal on a terminal, the desktop where a display
// is set, else none.
enum class FrontEndKind { Automatic, Script, Terminal, Desktop };

struct ConfigureOptions {
  std::filesystem::path machine;
  std::string installDir = "C:\\KADE";
  std::string productDir = "C:\\VORN";
  USHORT mode = 0;
  USHORT netbios = 1;
  USHORT tcpip = 1;
  USHORT tcpipExpected = 0;
  USHORT item212 = 1;
  bool desktopOwner = false;
  std::optional<std::filesystem::path> script;
  std::optional<std::filesystem::path> transcript;
  std::optional<std::filesystem::path> record;
  OnHandOff onHandOff = OnHandOff::Stop;
  bool json = false;  // one JSON object on standard output instead of the lines
  FrontEndKind frontEnd = FrontEndKind::Automatic;
  // Run as usual, commit nothing, print what would change.
  bool dryRun = false;
  USHORT programResult = 0;  // the exit code a dry run assumes for a program it does not start
  DriveOverrides drives;     // --drive C=2, for a disk image
};

// What the command line asks for: a configuration run, the usage text, or
// an error (what is wrong, without the usage text).
struct ParsedCommandLine {
  std::optional<ConfigureOptions> configure;
  bool listFrontEnds = false;  // `kade front-ends`
  std::string error;
  std::string errorHelp = "kade --help";  // where a usage error sends the reader
};

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments);

}  // namespace host
