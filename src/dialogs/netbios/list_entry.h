// The list entry dialog (template 600): one entry of the protocol list, its
// type, user address and protocol addresses. The add variant fills the free
// slot at the end of the list; the change variant edits an entry in use and
// keeps its type. Both are nested dialogs: their record (an EntrySummary)
// gives the slot and, on OK (result 1), takes the stored type word and Uaddr.
#pragma once

#include "config/model.h"
#include "dialogs/netbios/entry_records.h"
#include "platform/pm/pmwin.h"

// The protocol address dialog is nested in it: its record (a PlistElement)
// is the protocol address to change, and after OK the confirmed one.
MRESULT ListEntryAddProc(HWND dialog, ULONG message, MPARAM mp1, MPARAM mp2);
MRESULT ListEntryChangeProc(HWND dialog, ULONG message, MPARAM mp1, MPARAM mp2);
