#include "dialogs/netbios/protocol_list.h"

#include "config/model.h"
#include "dialogs/common/dialog_context.h"
#include "dialogs/common/dialog_controls.h"
#include "dialogs/netbios/dialog_ids.h"
#include "dialogs/netbios/edit_copies.h"
#include "dialogs/netbios/list_entry.h"
#include "dialogs/netbios/netbios_lines.h"
#include "dialogs/netbios/protocol_list_edits.h"
#include "dialogs/netbios/table_dialog.h"
#include "run/messages.h"

namespace {

ProtocolListTable& List() { return Model().Netbios.ProtocolList; }

int Entries() { return CountListEntries(List()); }
void SetEditSlot(USHORT slot) { Summary().Slot = slot; }
void ClearEditRecord() { Summary() = EntrySummary{}; }

void ZeroRecords() {
  ProtocolListEditCopy() = ProtocolListTable{};
  ClearEditRecord();
}

void InsertLine(HWND dialog, LONG index) {
  const EntrySummary& summary = Summary();
  ListLine line = BuildListLine(summary.TypeWord.view(), summary.Uaddr.view());
  ListInsert(dialog, kTableList, index, line.c_str());
}

void FillEditCopy() { FillListEditCopy(ProtocolListEditCopy(), List()); }

void LoadEditRecord(int slot) {
  EntrySummary& summary = Summary();
  summary.TypeWord = TypeWordOf(List().Entries[slot]);
  summary.Uaddr = List().Entries[slot].Uaddr;
}

void Delete(HWND dialog) {
  LONG slot = SelectedTableSlot(dialog, Entries());
  if (slot == LIT_NONE) {
    ShowMessage(dialog, kCaptionDeleteListEntry, kMsgNoSelection, MB_OK | MB_ICONHAND);
    return;
  }
  if (ShowMessage(dialog, kCaptionDeleteListEntry, kMsgDeleteLine, MB_YESNO | MB_ICONQUESTION) !=
      MBID_YES) {
    return;
  }
  ClearEditRecord();
  if (List().Entries[slot].TypeD == 1) Model().DefaultListPresent = 0;
  RemoveListEntry(List(), slot);
  ListDelete(dialog, kTableList, slot);
  if (List().Entries[0].InUse != 1) EnableTableEditing(dialog, false);
}

void Restore() {
  Model().DefaultListPresent = RestoreProtocolList(List(), ProtocolListEditCopy()) ? 1 : 0;
}

constexpr TableDialog kProtocolList{
    .addProc = ListEntryAddProc,
    .changeProc = ListEntryChangeProc,
    .entryDialog = kListEntryDialog,
    .fullMessage = kMsgProtocolListFull,
    .helpPanel = kProtocolListPanel,
    .discardCaption = kCaptionDiscard,
    .entries = Entries,
    .setEditSlot = SetEditSlot,
    .insertLine = InsertLine,
    .clearEditRecord = ClearEditRecord,
    .zeroRecords = ZeroRecords,
    .prepare = ZeroRecords,
    .fillEditCopy = FillEditCopy,
    .loadEditRecord = LoadEditRecord,
    .remove = Delete,
    .restore = Restore,
};

}  // namespace

EntrySummary& Summary() {
  static EntrySummary summary{};
  return summary;
}

MRESULT ProtocolListProc(HWND dialog, ULONG message, MPARAM mp1, MPARAM mp2) {
  return TableDialogProc(kProtocolList, dialog, message, mp1, mp2);
}
