// The main dialog (template 200): the five choices with their status texts,
// continue, remove, OK and Cancel, and the hand-off to the host.
#pragma once

#include "dialogs/common/run_context.h"
#include "platform/pm/pmwin.h"

// Run with RunDialog (dialogs/common/dialog_context.h); its record is the
// mode (USHORT) of the entry, none counts as mode 0.
MRESULT MainDialogProc(HWND dialog, ULONG message, MPARAM mp1, MPARAM mp2);

// The TCP/IP step: with a TCP/IP product, its integration; without one, the
// TCP/IP hub dialog owned by window (hidden meanwhile when hideWindow).
void RunTcpipStep(RunContext& context, HWND window, bool hideWindow);
