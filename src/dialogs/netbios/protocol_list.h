// The protocol list dialog (template 1600): the entries of the protocol
// list, each a user address of one type and the protocol addresses that
// serve it, edited in place and put back from the edit copy on Cancel.
#pragma once

#include "platform/nls/bounded_text.h"
#include "platform/pm/pmwin.h"

// What the protocol list dialog and the list entry dialog hand each other:
// the slot to edit, and after OK the stored entry's type word and Uaddr for
// its line.
struct EntrySummary {
  USHORT Slot;
  BoundedText<20> TypeWord;
  BoundedText<20> Uaddr;
};
EntrySummary& Summary();

MRESULT ProtocolListProc(HWND dialog, ULONG message, MPARAM mp1, MPARAM mp2);
