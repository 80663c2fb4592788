#include "dialogs/netbios/address_table.h"

#include "config/model.h"
#include "dialogs/common/dialog_context.h"
#include "dialogs/common/dialog_controls.h"
#include "dialogs/netbios/address_entry.h"
#include "dialogs/netbios/address_table_edits.h"
#include "dialogs/netbios/dialog_ids.h"
#include "dialogs/netbios/edit_copies.h"
#include "dialogs/netbios/netbios_lines.h"
#include "dialogs/netbios/table_dialog.h"
#include "run/messages.h"

namespace {

AddressTable& Table() { return Model().Netbios.Addresses; }

struct AddressTableState {
  // The protocol list as it was when the dialog opened. While this dialog
  // is open only the address entry dialog changes the list, and only the
  // addresses of its elements (a changed protocol address is carried over),
  // so Cancel sets those addresses back from here.
  ProtocolListTable referencesAtOpening;
};

AddressTableState& State() {
  static AddressTableState state{};
  return state;
}

int Entries() { return CountAddressEntries(Table()); }
void SetEditSlot(USHORT slot) { AddressEdit().Slot = slot; }
void ClearEditRecord() { AddressEdit() = AddressEditRecord{}; }

void ZeroRecords() {
  AddressEditCopy() = AddressTable{};
  ClearEditRecord();
  State().referencesAtOpening = ProtocolListTable{};
}

void InsertLine(HWND dialog, LONG index) {
  const AddressEditRecord& record = AddressEdit();
  AddressLine line = BuildAddressLine(record.Paddr.view(), record.Comments.view());
  ListInsert(dialog, kTableList, index, line.c_str());
}

void Prepare() {
  ZeroRecords();
  State().referencesAtOpening = Model().Netbios.ProtocolList;
}

void FillEditCopy() { FillAddressEditCopy(AddressEditCopy(), Table()); }

void LoadEditRecord(int slot) {
  AddressEditRecord& record = AddressEdit();
  record.Paddr = Table().Entries[slot].Paddr;
  record.Comments = Table().Entries[slot].Comments;
}

void Delete(HWND dialog) {
  LONG slot = SelectedTableSlot(dialog, Entries());
  if (slot == LIT_NONE) {
    ShowMessage(dialog, kCaptionDeleteAddress, kMsgNoSelection, MB_OK | MB_ICONHAND);
    return;
  }
  // An address that the protocol list uses must stay.
  if (ProtocolListReferences(Model().Netbios.ProtocolList, Table().Entries[slot].Paddr.view())) {
    ShowErrorBox(dialog, kMsgAddressReferenced);
    return;
  }
  if (ShowMessage(dialog, kCaptionDeleteAddress, kMsgDeleteLine, MB_YESNO | MB_ICONQUESTION) !=
      MBID_YES) {
    return;
  }
  ListDelete(dialog, kTableList, slot);
  RemoveAddressEntry(Table(), slot);
  if (Table().Entries[0].InUse != 1) EnableTableEditing(dialog, false);
}

void Restore() {
  RebuildAddressTable(Table(), AddressEditCopy());
  RestoreProtocolListReferences(Model().Netbios.ProtocolList, State().referencesAtOpening);
}

constexpr TableDialog kAddressTable{
    .addProc = AddressEntryAddProc,
    .changeProc = AddressEntryChangeProc,
    .entryDialog = kAddressEntryDialog,
    .fullMessage = kMsgAddressTableFull,
    .helpPanel = kAddressTablePanel,
    .discardCaption = kCaptionAddressTable,
    .entries = Entries,
    .setEditSlot = SetEditSlot,
    .insertLine = InsertLine,
    .clearEditRecord = ClearEditRecord,
    .zeroRecords = ZeroRecords,
    .prepare = Prepare,
    .fillEditCopy = FillEditCopy,
    .loadEditRecord = LoadEditRecord,
    .remove = Delete,
    .restore = Restore,
};

}  // namespace

AddressEditRecord& AddressEdit() {
  static AddressEditRecord record{};
  return record;
}

MRESULT AddressTableProc(HWND dialog, ULONG message, MPARAM mp1, MPARAM mp2) {
  return TableDialogProc(kAddressTable, dialog, message, mp1, mp2);
}
