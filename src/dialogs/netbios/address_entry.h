// The address entry dialog (template 800): one entry of the address table.
// The add variant fills the free slot at the end of the table; the change
// variant edits an entry in use and carries a change of its protocol
// address over to the protocol list. Both take the slot from the address
// edit record and, on OK (result 1), leave the stored protocol address and
// comment there.
#pragma once

#include "platform/pm/pmwin.h"

MRESULT AddressEntryAddProc(HWND dialog, ULONG message, MPARAM mp1, MPARAM mp2);
MRESULT AddressEntryChangeProc(HWND dialog, ULONG message, MPARAM mp1, MPARAM mp2);
