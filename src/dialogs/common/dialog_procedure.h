// What the procedures of the TCP/IP dialogs answer alike, after the
// messages each answers itself.
#pragma once

#include "platform/os2def.h"
#include "platform/pm/pmwin.h"

// Closing a dialog from its system menu is its Cancel command, so that
// everything Cancel puts back is put back then too.
MRESULT CloseAsCancel(HWND dialog);

// WM_CLOSE closes as Cancel, WM_HELP shows helpPanel; every other message
// goes to the default dialog procedure.
MRESULT CloseHelpOrDefault(HWND dialog, ULONG message, MPARAM mp1, MPARAM mp2, ULONG helpPanel);
