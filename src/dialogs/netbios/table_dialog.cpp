/*
 * Drives the address table and protocol list dialogs through one procedure, with the differences
 * reached through the function pointers of a TableDialog. Opening prepares the copies, saves the
 * entries and fills the list box; Add and Change then run a nested entry dialog and show the line
 * it returns. A slot number is also the line index, and the steps here keep the two equal. OK
 * drops the copies, while Cancel restores from them first.
 */
#include "dialogs/netbios/table_dialog.h"

#include <optional>

#include "config/model.h"
#include "dialogs/common/dialog_context.h"
#include "dialogs/common/dialog_controls.h"
#include "dialogs/common/dialog_procedure.h"
#include "dialogs/netbios/dialog_ids.h"
#include "run/messages.h"
#include "run/run_state.h"

namespace {

// The record of the entry dialog for slot: only the slot; the texts are its
// result.
template <typename Record>
Record EditRecordFor(LONG slot) {
  // Value-initialised, so the texts start out empty.
  Record record{};
  record.Slot = static_cast<USHORT>(slot);
  return record;
}

template <typename Record>
void Add(const TableDialog<Record>& table, HWND dialog) {
  int slot = table.entries(dialog);
  // The table has no sixteenth slot.
  if (slot >= kTableSlots) {
    ShowErrorBox(dialog, table.fullMessage);
    return;
  }
  const std::optional<Record> line =
      RunNestedDialog(dialog, table.addProc, table.entryDialog, ContextOf(dialog), EditRecordFor<Record>(slot));
  // Without a result the list box is left as it was.
  if (!line) return;
  table.insertLine(dialog, slot, *line);
  EnableTableEditing(dialog, true);
}

template <typename Record>
void Change(const TableDialog<Record>& table, HWND dialog) {
  LONG slot = SelectedTableSlot(dialog, table.entries(dialog));
  if (slot == LIT_NONE) {
    ShowMessage(dialog, kCaptionEditEntry, kMsgNoSelection, MB_OK | MB_ICONHAND);
    return;
  }
  const std::optional<Record> line =
      RunNestedDialog(dialog, table.changeProc, table.entryDialog, ContextOf(dialog), EditRecordFor<Record>(slot));
  if (!line) return;
  // The line is replaced by deleting it and inserting the new one at the same index. Deleting also
  // drops the selection, so it is set again afterwards.
  ListDelete(dialog, kTableList, slot);
  table.insertLine(dialog, slot, *line);
  ListSelect(dialog, kTableList, slot);
}

template <typename Record>
void Open(const TableDialog<Record>& table, HWND dialog) {
  // Must come before fillEditCopy, as it zeroes the copies that the other fills.
  table.prepare(dialog);
  EnableTableEditing(dialog, false);
  int entries = table.entries(dialog);
  if (entries == 0) {
    ListClear(dialog, kTableList);
  } else {
    EnableTableEditing(dialog, true);
    // Taken before the user can edit anything, so the copy holds the opening state.
    table.fillEditCopy(dialog);
    for (int slot = 0; slot < entries; ++slot) table.insertLine(dialog, slot, table.lineOf(dialog, slot));
  }
  SetMonospacedFont(dialog, kTableList);
  ListSelect(dialog, kTableList, 0);
  CentreDialog(dialog, ContextOf(dialog).run.OwnerWindow);
}

template <typename Record>
void Keep(const TableDialog<Record>& table, HWND dialog) {
  // The entries were edited in place, so OK has nothing left to store and only drops the copies.
  table.zeroCopies(dialog);
  WinDismissDlg(dialog, kTableOk);
}

// Cancel, and closing the window: after the question, everything the
// dialog changed is put back.
template <typename Record>
void Discard(const TableDialog<Record>& table, HWND dialog) {
  if (!DiscardConfirmed(dialog, table.discardCaption)) return;
  // Restoring reads the edit copies, so it has to come before they are zeroed.
  table.restore(dialog);
  table.zeroCopies(dialog);
  WinDismissDlg(dialog, kTableCancel);
}

}  // namespace

void EnableTableEditing(HWND dialog, bool enable) {
  EnableItem(dialog, kTableChange, enable);
  EnableItem(dialog, kTableDelete, enable);
}

LONG SelectedTableSlot(HWND dialog, int entries) {
  LONG selected = ListSelection(dialog, kTableList);
  if (selected < 0 || selected >= entries) return LIT_NONE;
  return selected;
}

bool DiscardConfirmed(HWND dialog, ULONG caption) {
  return ShowMessage(dialog, caption, kMsgDiscardChanges, MB_YESNO | MB_ICONEXCLAMATION) != MBID_NO;
}

template <typename Record>
MRESULT TableDialogProc(const TableDialog<Record>& table, HWND dialog, ULONG message, MPARAM mp1, MPARAM mp2) {
  switch (message) {
    case WM_INITDLG:
      // Kept first, because Open already works on the context of the dialog.
      KeepDialogParam(dialog, mp2);
      Open(table, dialog);
      return 0;
    case WM_COMMAND:
      // Other commands, DID_CANCEL from the Escape key among them, are
      // ignored: the table is left only through OK or Cancel.
      switch (CommandId(mp1)) {
        case kTableAdd: Add(table, dialog); break;
        case kTableChange: Change(table, dialog); break;
        case kTableDelete: table.remove(dialog); break;
        case kTableOk: Keep(table, dialog); break;
        case kTableCancel: Discard(table, dialog); break;
        default: break;
      }
      // Ignored commands end here too; the default dialog procedure would dismiss the dialog on
      // them.
      return 0;
    // Passing kTableCancel ties closing the window to the Cancel command, so the question and the
    // restore apply there as well.
    default: return CloseHelpOrDefault(dialog, message, mp1, mp2, table.helpPanel, kTableCancel);
  }
}

// The template's body is in this source file, so callers link against these two instances. A
// further record type needs its own line here.
template MRESULT TableDialogProc(const TableDialog<AddressEditRecord>&, HWND, ULONG, MPARAM, MPARAM);
template MRESULT TableDialogProc(const TableDialog<EntrySummary>&, HWND, ULONG, MPARAM, MPARAM);
