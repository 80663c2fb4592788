#include "dialogs/netbios/address_table.h"

#include "config/model.h"
#include "dialogs/common/dialog_controls.h"
#include "dialogs/netbios/address_entry.h"
#include "dialogs/netbios/address_table_ops.h"
#include "dialogs/netbios/dialog_ids.h"
#include "dialogs/netbios/edit_copies.h"
#include "dialogs/netbios/netbios_lines.h"
#include "entry/messages.h"
#include "entry/run_state.h"

namespace {

AddressTable& Table() { return Model().Netbios.Addresses; }

// The protocol list as it was when the dialog opened. While this dialog is
// open only the address entry dialog changes the list, and only the
// addresses of its elements (a changed protocol address is carried over),
// so Cancel sets those addresses back from here.
ProtocolListTable& ReferencesAtOpening() {
  static ProtocolListTable saved{};
  return saved;
}

void ZeroRecords() {
  AddressEditCopy() = AddressTable{};
  AddressEdit() = AddressEditRecord{};
  ReferencesAtOpening() = ProtocolListTable{};
}

void EnableEditing(HWND dialog, bool enable) {
  EnableItem(dialog, kTableChange, enable);
  EnableItem(dialog, kTableDelete, enable);
}

void InsertLine(HWND dialog, LONG index) {
  const AddressEditRecord& record = AddressEdit();
  AddressLine line = BuildAddressLine(record.Paddr.view(), record.Comments.view());
  ListInsert(dialog, kTableList, index, line.c_str());
}

// The selected line, or LIT_NONE; a line without an entry counts as none.
LONG SelectedSlot(HWND dialog) {
  LONG selected = ListSelection(dialog, kTableList);
  if (selected < 0 || selected >= CountAddressEntries(Table())) return LIT_NONE;
  return selected;
}

void Open(HWND dialog) {
  ZeroRecords();
  ReferencesAtOpening() = Model().Netbios.ProtocolList;
  EnableEditing(dialog, false);
  if (Table().Entries[0].InUse != 1) {
    ListClear(dialog, kTableList);
  } else {
    EnableEditing(dialog, true);
    FillAddressEditCopy(AddressEditCopy(), Table());
    AddressEditRecord& record = AddressEdit();
    for (int i = 0; i < kTableSlots && Table().Entries[i].InUse == 1; ++i) {
      record.Paddr = Table().Entries[i].Paddr;
      record.Comments = Table().Entries[i].Comments;
      InsertLine(dialog, i);
    }
  }
  SetMonospacedFont(dialog, kTableList);
  ListSelect(dialog, kTableList, 0);
  CentreDialog(dialog, Run().OwnerWindow);
}

void Add(HWND dialog) {
  int slot = CountAddressEntries(Table());
  // The table has no sixteenth slot.
  if (slot >= kTableSlots) {
    ShowErrorBox(dialog, kMsgAddressTableFull);
    return;
  }
  AddressEdit().Slot = static_cast<USHORT>(slot);
  if (WinDlgBox(HWND_DESKTOP, dialog, AddressEntryAddProc, Run().ResourceModule,
                kAddressEntryDialog, nullptr) != DID_OK) {
    return;
  }
  InsertLine(dialog, slot);
  AddressEdit() = AddressEditRecord{};
  EnableEditing(dialog, true);
}

void Change(HWND dialog) {
  LONG slot = SelectedSlot(dialog);
  if (slot == LIT_NONE) {
    ShowMessage(dialog, kCaptionEditEntry, kMsgNoSelection, MB_OK | MB_ICONHAND);
    return;
  }
  AddressEdit().Slot = static_cast<USHORT>(slot);
  if (WinDlgBox(HWND_DESKTOP, dialog, AddressEntryChangeProc, Run().ResourceModule,
                kAddressEntryDialog, nullptr) != DID_OK) {
    return;
  }
  ListDelete(dialog, kTableList, slot);
  InsertLine(dialog, slot);
  ListSelect(dialog, kTableList, slot);
  AddressEdit() = AddressEditRecord{};
}

void Delete(HWND dialog) {
  LONG slot = SelectedSlot(dialog);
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
  if (Table().Entries[0].InUse != 1) EnableEditing(dialog, false);
}

void Keep(HWND dialog) {
  ZeroRecords();
  WinDismissDlg(dialog, kTableOk);
}

void Discard(HWND dialog) {
  if (ShowMessage(dialog, kCaptionAddressTable, kMsgDiscardChanges,
                  MB_YESNO | MB_ICONEXCLAMATION) == MBID_NO) {
    return;
  }
  RebuildAddressTable(Table(), AddressEditCopy());
  RestoreProtocolListReferences(Model().Netbios.ProtocolList, ReferencesAtOpening());
  ZeroRecords();
  WinDismissDlg(dialog, kTableCancel);
}

}  // namespace

AddressEditRecord& AddressEdit() {
  static AddressEditRecord record{};
  return record;
}

MRESULT AddressTableProc(HWND dialog, ULONG message, MPARAM mp1, MPARAM mp2) {
  switch (message) {
    case WM_INITDLG:
      Open(dialog);
      return 0;
    case WM_COMMAND:
      // Other commands (Escape among them) are ignored: the table is left
      // only through OK or Cancel.
      switch (CommandId(mp1)) {
        case kTableAdd: Add(dialog); break;
        case kTableChange: Change(dialog); break;
        case kTableDelete: Delete(dialog); break;
        case kTableOk: Keep(dialog); break;
        case kTableCancel: Discard(dialog); break;
        default: break;
      }
      return 0;
    case WM_CLOSE:
      // Closing the window is a Cancel, with its question and its undo.
      Discard(dialog);
      return 0;
    case WM_HELP:
      DisplayHelp(kAddressTablePanel);
      return 0;
    default:
      return WinDefDlgProc(dialog, message, mp1, mp2);
  }
}
