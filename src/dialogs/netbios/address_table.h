// The address table dialog (template 1500): the protocol and user address
// entries of the NetBIOS address table, edited in place and undone from the
// edit copy on Cancel.
#pragma once

#include "platform/pm/pmwin.h"

// It runs the address entry dialog as a nested dialog: its record (an
// AddressEditRecord) is the slot to edit, and after OK the texts of its line.

MRESULT AddressTableProc(HWND dialog, ULONG message, MPARAM mp1, MPARAM mp2);
