// The address entry dialog (template 800): one entry of the address table.
// The add variant fills the free slot at the end of the table; the change
// variant edits an entry in use and carries a change of its protocol
// address over to the protocol list. Both are nested dialogs: their record
// (an AddressEditRecord) gives the slot and, on OK (result 1), takes the
// stored protocol address and comment.
#pragma once

#include "dialogs/netbios/entry_records.h"
#include "platform/pm/pmwin.h"

MRESULT AddressEntryAddProc(HWND dialog, ULONG message, MPARAM mp1, MPARAM mp2);
MRESULT AddressEntryChangeProc(HWND dialog, ULONG message, MPARAM mp1, MPARAM mp2);
