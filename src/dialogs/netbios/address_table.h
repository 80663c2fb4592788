// The address table dialog (template 1500): the protocol and user address
// entries of the NetBIOS address table, edited in place and undone from the
// edit copy on Cancel.
#pragma once

#include "platform/nls/bounded_text.h"
#include "platform/pm/pmwin.h"

// What the address table dialog and the address entry dialog hand each
// other: the slot to edit, and after OK the stored protocol address and
// comment for the entry's line.
struct AddressEditRecord {
  USHORT Slot;
  BoundedText<20> Paddr;
  BoundedText<64> Comments;
};
AddressEditRecord& AddressEdit();

MRESULT AddressTableProc(HWND dialog, ULONG message, MPARAM mp1, MPARAM mp2);
