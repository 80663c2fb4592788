// What the address table dialog (template 1500) and the protocol list dialog
// (template 1600) have in common: list kTableList shows one line per entry
// in use of a table of kTableSlots slots; Add and Change open an entry
// dialog, a nested dialog whose record (an AddressEditRecord or an
// EntrySummary) is the slot to edit and, after OK, the texts of the stored
// entry's line; the table is left only through OK or Cancel.
#pragma once

#include "dialogs/netbios/entry_records.h"
#include "platform/os2def.h"
#include "platform/pm/pmwin.h"

// The parts in which the two dialogs differ; Record is their entry dialog's.
template <typename Record>
struct TableDialog {
  PFNWP addProc;      // the entry dialog of Add
  PFNWP changeProc;   // the entry dialog of Change
  ULONG entryDialog;  // their template
  ULONG fullMessage;  // Add when no slot is free
  ULONG helpPanel;
  ULONG discardCaption;  // of the question that Cancel asks
  // Each works on the run's context of dialog.
  int (*entries)(HWND dialog);  // entries in use, from slot 0
  // The line of an entry: its texts as the entry dialog leaves them, put in
  // as line index.
  void (*insertLine)(HWND dialog, LONG index, const Record& line);
  Record (*lineOf)(HWND dialog, int slot);  // the texts of entry slot's line
  void (*zeroCopies)(HWND dialog);         // the edit copies, when the dialog ends
  // When the dialog opens, before its lines: the copies zeroed and what
  // Cancel puts back saved.
  void (*prepare)(HWND dialog);
  void (*fillEditCopy)(HWND dialog);
  void (*remove)(HWND dialog);   // Delete
  void (*restore)(HWND dialog);  // Cancel: the tables as they were at opening
};

// Change and Delete need an entry to work on.
void EnableTableEditing(HWND dialog, bool enable);
// The selected line, or LIT_NONE; a line without an entry counts as none.
LONG SelectedTableSlot(HWND dialog, int entries);

// Asks whether the changes are to be discarded; only No keeps them. The
// address hub asks it on its Cancel too.
bool DiscardConfirmed(HWND dialog, ULONG caption);

// Made for the two records (table_dialog.cpp).
template <typename Record>
MRESULT TableDialogProc(const TableDialog<Record>& table, HWND dialog, ULONG message, MPARAM mp1, MPARAM mp2);
