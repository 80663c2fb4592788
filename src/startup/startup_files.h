// The start-up files: the control start-up command file, the interface set-up
// command file, the protocol manager file, and the entries in other programs'
// start-up files.
#pragma once

#include <string_view>

#include "platform/os2def.h"

// productDir\BIN\QELSTART.CMD. 0 when written or nothing to write, 100 when
// it cannot be created.
USHORT WriteControlStartupFile(std::string_view productDir, std::string_view productDrive,
                               USHORT startFileMode, USHORT localStartFlag,
                               std::string_view tcpipProductDrive,
                               std::string_view tcpipProductDir);

// productDir\BIN\SETUP.CMD. 0 or 100.
USHORT WriteInterfaceSetupFile(std::string_view productDir);

// InstallDir\PROTOCOL.INI with a [PROT_MAN] section, when missing.
void EnsureProtocolManagerFile(std::string_view installDir);

struct ProtocolIniFacts {
  bool namesZeklxcfg = false;
  bool namesTcpbeui = false;
};
ProtocolIniFacts ProbeProtocolIni(std::string_view directory, std::string_view fileName);

// The product's TCPSTART.CMD gets its own SETUP.CMD call commented out. 0.
USHORT CommentOutProductSetupCall(std::string_view tcpipProductDrive,
                                  std::string_view tcpipProductDir);

// InstallDir\FENUOBJ.EXE: 0 when it cannot be started, 1 when it ended with 0
// (the icon is then copied to the product drive), else its result code.
USHORT RunObjectTool(std::string_view installDir, std::string_view productDrive);
USHORT CopyStartupIcon(std::string_view productDrive, std::string_view installDir);

// STARTUP.CMD on the boot drive calls the control start-up file. The product
// location is given (both non-null) or not (both null). 0.
USHORT AddStartupCall(std::string_view productDrive, const char* tcpipProductDrive,
                      const char* tcpipProductDir);

// Whether WriteControlStartupFile or WriteInterfaceSetupFile left out a line
// since the last reset, because a value from the configuration holds a
// character that the command processor could take for a command of its own.
// The save sequence resets the flag before the writers run and shows its one
// error box (text 4974, caption 4975) after them when it is set.
bool StartupFilesLeftOutLines();
void ResetStartupFilesLeftOutLines();
