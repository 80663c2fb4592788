// The protocol list dialog (template 1600): the entries of the protocol
// list, each a user address of one type and the protocol addresses that
// serve it, edited in place and put back from the edit copy on Cancel.
#pragma once

#include "platform/pm/pmwin.h"

// It runs the list entry dialog as a nested dialog: its record (an
// EntrySummary) is the slot to edit, and after OK the texts of its line.

MRESULT ProtocolListProc(HWND dialog, ULONG message, MPARAM mp1, MPARAM mp2);
