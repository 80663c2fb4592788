// Where the product's files and the system's are. Each path is a directory
// the run knows (the product directory, the product drive, the install
// directory, the boot drive, the TCP/IP product's directory) followed by a
// fixed part, written here once so that what one file writes and what
// another looks for always agree. Joined as they stand: Below("C:\\VORN",
// kConfigFile) is "C:\\VORN\\BIN\\QELCONFG.INI".
#pragma once

#include <string>
#include <string_view>

#include "abi/module_interface.h"

// Below the product directory (C:\VORN).
inline constexpr std::string_view kConfigFile = "\\BIN\\QELCONFG.INI";
inline constexpr std::string_view kControlStartupFile = "\\BIN\\QELSTART.CMD";
inline constexpr std::string_view kInterfaceSetupFile = "\\BIN\\SETUP.CMD";
inline constexpr std::string_view kResolverFile = "\\ETC\\RESOLV";

// Below the product drive (C:), as the start-up files call them: the
// product's own folder and the protocol stack's.
inline constexpr std::string_view kProductControlProgram = "\\VORN\\BIN\\CNTRL.EXE";
inline constexpr std::string_view kProductControlStartupFile = "\\VORN\\BIN\\QELSTART.CMD";
inline constexpr std::string_view kProductInterfaceSetupFile = "\\VORN\\BIN\\SETUP.CMD";
inline constexpr std::string_view kProductStartupIcon = "\\VORN\\BIN\\QELSTART.ICO";
inline constexpr std::string_view kProtocolStackDir = "\\ZEKCOM";
inline constexpr std::string_view kNetbiosOverTcpipProgram = "\\ZEKCOM\\PROTOCOL\\NBTCP.EXE";

// Below the install directory (C:\KADE); the module's own two are kade's
// to check too.
using module_abi::kHelpLibraryFile;
using module_abi::kResourceModuleFile;
inline constexpr std::string_view kObjectToolProgram = "\\FENUOBJ.EXE";
inline constexpr std::string_view kStartupIconFile = "\\KADE.ICO";

// The protocol manager's file, below the install directory or the protocol
// stack's directory.
inline constexpr std::string_view kProtocolIniFile = "\\PROTOCOL.INI";

// On the boot drive (C:).
inline constexpr std::string_view kSystemStartupFile = "\\STARTUP.CMD";
inline constexpr std::string_view kSystemConfigFile = "\\CONFIG.SYS";

// The TCP/IP product: its usual directory below a drive, and its files below
// wherever it is installed.
inline constexpr std::string_view kTcpipProductUsualDir = "\\TCPIP\\BIN";
inline constexpr std::string_view kTcpipSetupFile = "\\SETUP.CMD";
inline constexpr std::string_view kTcpipStartFile = "\\TCPSTART.CMD";

inline std::string Below(std::string_view directory, std::string_view fixedPart) {
  std::string path(directory);
  path += fixedPart;
  return path;
}
