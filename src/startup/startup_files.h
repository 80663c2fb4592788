// The start-up files: the control start-up command file, the interface set-up
// command file, the protocol manager file, and the entries in other programs'
// start-up files.
#pragma once

#include <string_view>

#include "config/model.h"
#include "config/route_record.h"
#include "platform/os2def.h"
#include "run/environment.h"

// What a writer of one of the module's command files did: code 0, or 100
// when the file cannot be created; and how many lines it left out, because
// a value from the configuration holds a character that the command
// processor could take for a command of its own. The save sequence shows
// one error box (text 4974, caption 4975) when any writer left one out.
struct CommandFileWrite {
  USHORT code = 0;
  USHORT leftOut = 0;
};

// Where the control start-up file goes and what it calls: the product's
// directory and drive, how it calls a set-up file, whether the local start
// is wanted, and the TCP/IP product's place (empty when none was found).
struct ControlStartupPlace {
  std::string_view productDir;
  std::string_view productDrive;
  USHORT startFileMode = 0;
  USHORT localStartFlag = 0;
  std::string_view tcpipProductDrive;
  std::string_view tcpipProductDir;
};

// productDir\BIN\QELSTART.CMD for model; drives tell whether the TCP/IP
// product's set-up file was found. Nothing to write deletes the file.
CommandFileWrite WriteControlStartupFile(const ConfigModel& model, const DriveTable& drives,
                                         const ControlStartupPlace& place);

// productDir\BIN\SETUP.CMD for model and the route the user last removed.
CommandFileWrite WriteInterfaceSetupFile(const ConfigModel& model, const RouteRecord& removedRoute,
                                         std::string_view productDir);

// InstallDir\PROTOCOL.INI with a [PROT_MAN] section, when missing.
void EnsureProtocolManagerFile(std::string_view installDir);

struct ProtocolIniFacts {
  bool namesZeklxcfg = false;
  bool namesTcpbeui = false;
};
ProtocolIniFacts ProbeProtocolIni(std::string_view directory, std::string_view fileName);

// The product's TCPSTART.CMD gets its own SETUP.CMD call commented out. 0.
USHORT CommentOutProductSetupCall(std::string_view tcpipProductDrive, std::string_view tcpipProductDir);

// InstallDir\FENUOBJ.EXE: 0 when it cannot be started, 1 when it ended with 0
// (the icon is then copied to the product drive), else its result code.
USHORT RunObjectTool(std::string_view installDir, std::string_view productDrive);
USHORT CopyStartupIcon(std::string_view productDrive, std::string_view installDir);

// STARTUP.CMD on the boot drive calls the control start-up file. The product
// location is given (both non-null) or not (both null). 0.
USHORT AddStartupCall(std::string_view productDrive, const char* tcpipProductDrive, const char* tcpipProductDir);
