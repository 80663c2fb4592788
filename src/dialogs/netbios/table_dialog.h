// What the address table dialog (template 1500) and the protocol list dialog
// (template 1600) have in common: list kTableList shows one line per entry
// in use of a table of kTableSlots slots; Add and Change open an entry
// dialog that stores the entry and leaves the texts of its line in the
// dialog's edit record; the table is left only through OK or Cancel.
#pragma once

#include "platform/os2def.h"
#include "platform/pm/pmwin.h"

// The parts in which the two dialogs differ.
struct TableDialog {
  PFNWP addProc;      // the entry dialog of Add
  PFNWP changeProc;   // the entry dialog of Change
  ULONG entryDialog;  // their template
  ULONG fullMessage;  // Add when no slot is free
  ULONG helpPanel;
  ULONG discardCaption;  // of the question that Cancel asks
  // Each works on the run's context of dialog.
  int (*entries)(HWND dialog);                    // entries in use, from slot 0
  void (*setEditSlot)(HWND dialog, USHORT slot);  // the slot the entry dialog edits
  void (*insertLine)(HWND dialog, LONG index);    // the line of the edit record
  void (*clearEditRecord)(HWND dialog);
  void (*zeroRecords)(HWND dialog);  // the edit record and copies, when the dialog ends
  // When the dialog opens, before its lines: the records zeroed and what
  // Cancel puts back saved.
  void (*prepare)(HWND dialog);
  void (*fillEditCopy)(HWND dialog);
  void (*loadEditRecord)(HWND dialog, int slot);  // the texts of the line of entry slot
  void (*remove)(HWND dialog);                    // Delete
  void (*restore)(HWND dialog);                   // Cancel: the tables as they were at opening
};

// Change and Delete need an entry to work on.
void EnableTableEditing(HWND dialog, bool enable);
// The selected line, or LIT_NONE; a line without an entry counts as none.
LONG SelectedTableSlot(HWND dialog, int entries);

// Asks whether the changes are to be discarded; only No keeps them. The
// address hub asks it on its Cancel too.
bool DiscardConfirmed(HWND dialog, ULONG caption);

MRESULT TableDialogProc(const TableDialog& table, HWND dialog, ULONG message, MPARAM mp1, MPARAM mp2);
