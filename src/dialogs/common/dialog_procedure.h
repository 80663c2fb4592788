// What the procedures of all dialogs answer alike, after the messages each
// answers itself: the tail of every dialog procedure.
#pragma once

#include "platform/os2def.h"
#include "platform/pm/pmwin.h"

// Closing a dialog from its system menu is its Cancel command (the command
// of its Cancel button), so that everything Cancel puts back, and every
// question it asks first, happens then too.
MRESULT CloseAsCancel(HWND dialog, ULONG cancelCommand = DID_CANCEL);

// WM_CLOSE closes as Cancel, WM_HELP shows helpPanel; every other message
// goes to the default dialog procedure.
MRESULT CloseHelpOrDefault(HWND dialog, ULONG message, MPARAM mp1, MPARAM mp2, ULONG helpPanel,
                           ULONG cancelCommand = DID_CANCEL);
