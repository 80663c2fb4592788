// The NetBIOS address hub dialog (template 1100): address table and protocol list.
#pragma once

#include "platform/pm/pmwin.h"

MRESULT AddressHubProc(HWND dialog, ULONG message, MPARAM mp1, MPARAM mp2);
