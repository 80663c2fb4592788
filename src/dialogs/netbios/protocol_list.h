// The protocol list dialog (template 1600): the entries of the protocol
// list, each a user address of one type and the protocol addresses that
// serve it, edited in place and put back from the edit copy on Cancel.
#pragma once

#include "platform/pm/pmwin.h"

// It hands the list entry dialog the slot to edit, and gets back the texts
// of its line, in the run's context (netbios.summary).

MRESULT ProtocolListProc(HWND dialog, ULONG message, MPARAM mp1, MPARAM mp2);
