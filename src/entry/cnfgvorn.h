// The module's one export: a configuration run for the host configuration
// program.
#pragma once

#include "platform/os2def.h"

// mode 1: non-interactive (0 done, 1 start-up failed); 2: resume after a
// hand-off; anything else: a normal interactive run. Interactive runs return
// the main dialog's last command (1 OK, 2 Cancel, 41 closed, 208 handed back
// to the host, 0 inconsistent configuration file) or 2 when start-up failed,
// and store whether settings were touched through settingsTouched.
extern "C" __attribute__((visibility("default"))) USHORT CNFGVORN(
    ULONG anchorBlock, HWND owner, const char* installDir, const char* productDir,
    USHORT netbios, USHORT tcpip, USHORT tcpipExpected, USHORT item212,
    USHORT* settingsTouched, USHORT mode);
