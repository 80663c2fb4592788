// The route dialog (template 700) and its route entry dialog (templates
// 1300 to add a route, 1400 to change one). The list is the dialog's working
// copy: only OK turns it into the route table. The route entry dialog is a
// nested dialog: its record (a RouteRecord) is the route to change, and
// after OK the confirmed values.
#pragma once

#include "config/route_record.h"
#include "dialogs/tcpip/dialog_ids.h"
#include "platform/pm/pmwin.h"

MRESULT RouteDialogProc(HWND dialog, ULONG message, MPARAM mp1, MPARAM mp2);
MRESULT RouteAddDialogProc(HWND dialog, ULONG message, MPARAM mp1, MPARAM mp2);
MRESULT RouteChangeDialogProc(HWND dialog, ULONG message, MPARAM mp1, MPARAM mp2);
