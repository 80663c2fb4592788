// The TCP/IP hub dialog (template 300): interfaces, routes, name resolution.
#pragma once

#include "dialogs/tcpip/dialog_ids.h"
#include "platform/pm/pmwin.h"

MRESULT TcpipHubProc(HWND dialog, ULONG message, MPARAM mp1, MPARAM mp2);
