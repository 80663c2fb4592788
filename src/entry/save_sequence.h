// The save sequence: the configuration file, then the start-up files.
#pragma once

#include "dialogs/common/run_context.h"
#include "platform/os2def.h"

// window: the main dialog (interactive 1) or the owner window (interactive 0).
USHORT SaveConfiguration(RunContext& context, HWND window, USHORT interactive);

// The product integration when a TCP/IP product with its set-up file is
// found by the TCP/IP step: object tool (start-up call as fallback) and the
// product's own set-up call commented out.
void IntegrateTcpipProduct(RunContext& context);
