// The host name (in CONFIG.SYS) and the DNS domain and name servers (in the
// resolver file): both files are read and held open, deny-read-write, while
// the name resolution dialog (template 6100) and its name server dialog
// (template 7200) are up, and written as soon as the dialog closes.
#pragma once

#include "dialogs/tcpip/dialog_ids.h"
#include "platform/os2def.h"
#include "platform/pm/pmwin.h"

// ownerWindow is the window the dialogs centre over; dialogOwner owns dialog
// 6100 and holds the run's context in its window words (the hub dialog).
// bootDrive is the boot drive as text ("C:"). 0 after OK, 1 after Cancel.
// What one call works on lives for that call: dialog 6100 gets the names as
// read as its nested record and gives back the confirmed ones, and hands
// dialog 7200 its mode and name server text the same way.
USHORT EditNameResolution(HAB anchorBlock, HWND ownerWindow, HWND dialogOwner, HMODULE resourceModule,
                          const char* productDir, const char* bootDrive, HWND helpInstance);

MRESULT NameResolutionDialogProc(HWND dialog, ULONG message, MPARAM mp1, MPARAM mp2);
MRESULT NameServerDialogProc(HWND dialog, ULONG message, MPARAM mp1, MPARAM mp2);
