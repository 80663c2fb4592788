// The main dialog (template 200): the five choices with their status texts,
// continue, remove, OK and Cancel, and the hand-off to the host.
#pragma once

#include "platform/pm/pmwin.h"

// The creation parameter of WinDlgBox points to the mode (USHORT) of the
// entry; a null pointer counts as mode 0.
MRESULT MainDialogProc(HWND dialog, ULONG message, MPARAM mp1, MPARAM mp2);

// The TCP/IP step: with a TCP/IP product, its integration; without one, the
// TCP/IP hub dialog owned by window (hidden meanwhile when hideWindow).
void RunTcpipStep(HWND window, bool hideWindow);
