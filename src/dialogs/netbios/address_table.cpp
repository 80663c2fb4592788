/*
 * Supplies the address-specific functions that the shared table dialog calls through
 * kAddressTable. Edits go straight into the model's table, so undoing them needs two saved tables:
 * the edit copy of the addresses, and the protocol list as it was at opening, because changing an
 * address also rewrites the list elements that name it. Prepare clears both before it saves the
 * list, so FillEditCopy has to run after it.
 */
#include "dialogs/netbios/address_table.h"

#include "config/model.h"
#include "dialogs/common/dialog_context.h"
#include "dialogs/common/dialog_controls.h"
#include "dialogs/netbios/address_entry.h"
#include "dialogs/netbios/address_table_edits.h"
#include "dialogs/netbios/dialog_ids.h"
#include "dialogs/netbios/netbios_lines.h"
#include "dialogs/netbios/table_dialog.h"
#include "run/messages.h"

namespace {

AddressTable& Table(HWND dialog) { return ContextOf(dialog).model.Netbios.Addresses; }

int Entries(HWND dialog) { return CountAddressEntries(Table(dialog)); }

// Once this has run, Restore has nothing to go back to: it would empty the address table and blank
// the addresses in the protocol list.
void ZeroCopies(HWND dialog) {
  RunContext& context = ContextOf(dialog);
  context.editCopies.addresses = AddressTable{};
  context.netbios.referencesAtAddressTableOpen = ProtocolListTable{};
}

void InsertLine(HWND dialog, LONG index, const AddressEditRecord& record) {
  AddressLine line = BuildAddressLine(record.Paddr.view(), record.Comments.view());
  ListInsert(dialog, kTableList, index, line.c_str());
}

// The slot is not checked here and must lie within the table.
AddressEditRecord LineOf(HWND dialog, int slot) {
  const AddressEntry& entry = Table(dialog).Entries[slot];
  return {static_cast<USHORT>(slot), entry.Paddr, entry.Comments};
}

void Prepare(HWND dialog) {
  ZeroCopies(dialog);
  RunContext& context = ContextOf(dialog);
  context.netbios.referencesAtAddressTableOpen = context.model.Netbios.ProtocolList;
}

void FillEditCopy(HWND dialog) { FillAddressEditCopy(ContextOf(dialog).editCopies.addresses, Table(dialog)); }

void Delete(HWND dialog) {
  LONG slot = SelectedTableSlot(dialog, Entries(dialog));
  if (slot == LIT_NONE) {
    ShowMessage(dialog, kCaptionDeleteAddress, kMsgNoSelection, MB_OK | MB_ICONHAND);
    return;
  }
  AddressTable& table = Table(dialog);
  // An address that the protocol list uses must stay.
  if (ProtocolListReferences(ContextOf(dialog).model.Netbios.ProtocolList, table.Entries[slot].Paddr.view())) {
    ShowErrorBox(dialog, kMsgAddressReferenced);
    return;
  }
  if (ShowMessage(dialog, kCaptionDeleteAddress, kMsgDeleteLine, MB_YESNO | MB_ICONQUESTION) != MBID_YES) {
    return;
  }
  // Line numbers in the list box double as slot numbers, so the line and the entry must go
  // together; in both, what follows moves up by one.
  ListDelete(dialog, kTableList, slot);
  RemoveAddressEntry(table, slot);
  if (table.Entries[0].InUse != 1) EnableTableEditing(dialog, false);
}

// Both halves are needed. If 3.ALPHA was changed to 4.ALPHA, restoring the table alone would leave
// the protocol list naming 4.ALPHA, which the table no longer holds.
void Restore(HWND dialog) {
  RunContext& context = ContextOf(dialog);
  RebuildAddressTable(Table(dialog), context.editCopies.addresses);
  RestoreProtocolListReferences(context.model.Netbios.ProtocolList, context.netbios.referencesAtAddressTableOpen);
}

constexpr TableDialog<AddressEditRecord> kAddressTable{
    .addProc = AddressEntryAddProc,
    .changeProc = AddressEntryChangeProc,
    .entryDialog = kAddressEntryDialog,
    .fullMessage = kMsgAddressTableFull,
    .helpPanel = kAddressTablePanel,
    .discardCaption = kCaptionAddressTable,
    .entries = Entries,
    .insertLine = InsertLine,
    .lineOf = LineOf,
    .zeroCopies = ZeroCopies,
    .prepare = Prepare,
    .fillEditCopy = FillEditCopy,
    .remove = Delete,
    .restore = Restore,
};

}  // namespace

MRESULT AddressTableProc(HWND dialog, ULONG message, MPARAM mp1, MPARAM mp2) {
  return TableDialogProc(kAddressTable, dialog, message, mp1, mp2);
}
