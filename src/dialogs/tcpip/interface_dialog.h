// The interface dialog (template 100): the TCP/IP interface of each of the
// LAN adapters 0 to 3. Set checks the fields and stores the entry in the
// configuration model at once; OK and Cancel only close the dialog.
#pragma once

#include "dialogs/tcpip/dialog_ids.h"
#include "platform/pm/pmwin.h"

MRESULT InterfaceDialogProc(HWND dialog, ULONG message, MPARAM mp1, MPARAM mp2);
