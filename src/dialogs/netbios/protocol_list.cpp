#include "dialogs/netbios/protocol_list.h"

#include "config/model.h"
#include "dialogs/common/dialog_context.h"
#include "dialogs/common/dialog_controls.h"
#include "dialogs/netbios/dialog_ids.h"
#include "dialogs/netbios/list_entry.h"
#include "dialogs/netbios/netbios_lines.h"
#include "dialogs/netbios/protocol_list_edits.h"
#include "dialogs/netbios/table_dialog.h"
#include "run/messages.h"

namespace {

ProtocolListTable& List(HWND dialog) { return ContextOf(dialog).model.Netbios.ProtocolList; }
EntrySummary& Summary(HWND dialog) { return ContextOf(dialog).netbios.summary; }

int Entries(HWND dialog) { return CountListEntries(List(dialog)); }
void SetEditSlot(HWND dialog, USHORT slot) { Summary(dialog).Slot = slot; }
void ClearEditRecord(HWND dialog) { Summary(dialog) = EntrySummary{}; }

void ZeroRecords(HWND dialog) {
  ContextOf(dialog).editCopies.protocolList = ProtocolListTable{};
  ClearEditRecord(dialog);
}

void InsertLine(HWND dialog, LONG index) {
  const EntrySummary& summary = Summary(dialog);
  ListLine line = BuildListLine(summary.TypeWord.view(), summary.Uaddr.view());
  ListInsert(dialog, kTableList, index, line.c_str());
}

void FillEditCopy(HWND dialog) { FillListEditCopy(ContextOf(dialog).editCopies.protocolList, List(dialog)); }

void LoadEditRecord(HWND dialog, int slot) {
  EntrySummary& summary = Summary(dialog);
  summary.TypeWord = TypeWordOf(List(dialog).Entries[slot]);
  summary.Uaddr = List(dialog).Entries[slot].Uaddr;
}

void Delete(HWND dialog) {
  LONG slot = SelectedTableSlot(dialog, Entries(dialog));
  if (slot == LIT_NONE) {
    ShowMessage(dialog, kCaptionDeleteListEntry, kMsgNoSelection, MB_OK | MB_ICONHAND);
    return;
  }
  if (ShowMessage(dialog, kCaptionDeleteListEntry, kMsgDeleteLine, MB_YESNO | MB_ICONQUESTION) != MBID_YES) {
    return;
  }
  ClearEditRecord(dialog);
  ProtocolListTable& list = List(dialog);
  if (list.Entries[slot].TypeD == 1) ContextOf(dialog).model.DefaultListPresent = 0;
  RemoveListEntry(list, slot);
  ListDelete(dialog, kTableList, slot);
  if (list.Entries[0].InUse != 1) EnableTableEditing(dialog, false);
}

void Restore(HWND dialog) {
  RunContext& context = ContextOf(dialog);
  context.model.DefaultListPresent = RestoreProtocolList(List(dialog), context.editCopies.protocolList) ? 1 : 0;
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

MRESULT ProtocolListProc(HWND dialog, ULONG message, MPARAM mp1, MPARAM mp2) {
  return TableDialogProc(kProtocolList, dialog, message, mp1, mp2);
}
