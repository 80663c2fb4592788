// A configuration run over the context it is handed: what the export does
// with the module's own context, and what the tests do with one of theirs.
#pragma once

#include "dialogs/common/run_context.h"
#include "platform/os2def.h"

// The export's arguments and result (abi/module_interface.h), with the
// context that keeps the run's objects from one call to the next.
USHORT RunConfiguration(RunContext& context, ULONG anchorBlock, HWND owner, const char* installDir,
                        const char* productDir, USHORT netbios, USHORT tcpip, USHORT tcpipExpected, USHORT item212,
                        USHORT* settingsTouched, USHORT mode);
