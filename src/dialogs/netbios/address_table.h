// The address table dialog (template 1500): the protocol and user address
// entries of the NetBIOS address table, edited in place and undone from the
// edit copy on Cancel.
#pragma once

#include "platform/pm/pmwin.h"

// It hands the address entry dialog the slot to edit, and gets back the
// texts of its line, in the run's context (netbios.addressEdit).

MRESULT AddressTableProc(HWND dialog, ULONG message, MPARAM mp1, MPARAM mp2);
