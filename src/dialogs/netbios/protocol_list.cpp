/*
 * Supplies the protocol list's own parts to the shared table dialog: counting entries, building
 * lines, deleting, and saving and restoring the list. Edits go straight into the model, while the
 * edit copy holds what Cancel puts back. The model's mark for a default entry has to follow the
 * list, so deleting and restoring both update it.
 */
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

int Entries(HWND dialog) { return CountListEntries(List(dialog)); }

void ZeroCopies(HWND dialog) { ContextOf(dialog).editCopies.protocolList = ProtocolListTable{}; }

void InsertLine(HWND dialog, LONG index, const EntrySummary& summary) {
  ListLine line = BuildListLine(summary.TypeWord.view(), summary.Uaddr.view());
  ListInsert(dialog, kTableList, index, line.c_str());
}

EntrySummary LineOf(HWND dialog, int slot) {
  const ProtocolListEntry& entry = List(dialog).Entries[slot];
  // The type word is left empty here and set from the entry's flags on the next line.
  EntrySummary summary{static_cast<USHORT>(slot), {}, entry.Uaddr};
  summary.TypeWord = TypeWordOf(entry);
  return summary;
}

void FillEditCopy(HWND dialog) { FillListEditCopy(ContextOf(dialog).editCopies.protocolList, List(dialog)); }

void Delete(HWND dialog) {
  LONG slot = SelectedTableSlot(dialog, Entries(dialog));
  if (slot == LIT_NONE) {
    ShowMessage(dialog, kCaptionDeleteListEntry, kMsgNoSelection, MB_OK | MB_ICONHAND);
    return;
  }
  if (ShowMessage(dialog, kCaptionDeleteListEntry, kMsgDeleteLine, MB_YESNO | MB_ICONQUESTION) != MBID_YES) {
    return;
  }
  ProtocolListTable& list = List(dialog);
  // Read before the removal, because later entries then move up and this slot holds another entry.
  if (list.Entries[slot].TypeD == 1) ContextOf(dialog).model.DefaultListPresent = 0;
  RemoveListEntry(list, slot);
  // List line and table slot share one index, so both must be removed to stay in step.
  ListDelete(dialog, kTableList, slot);
  // Entries are packed from slot 0, so a free first slot means the list is empty.
  if (list.Entries[0].InUse != 1) EnableTableEditing(dialog, false);
}

void Restore(HWND dialog) {
  RunContext& context = ContextOf(dialog);
  // The mark is worked out from the restored list, which also undoes a change made by Delete.
  context.model.DefaultListPresent = RestoreProtocolList(List(dialog), context.editCopies.protocolList) ? 1 : 0;
}

// ZeroCopies serves as prepare too, since fillEditCopy does the saving. That step is skipped for
// an empty list, and the zeroed copy then stands for it.
constexpr TableDialog<EntrySummary> kProtocolList{
    .addProc = ListEntryAddProc,
    .changeProc = ListEntryChangeProc,
    .entryDialog = kListEntryDialog,
    .fullMessage = kMsgProtocolListFull,
    .helpPanel = kProtocolListPanel,
    .discardCaption = kCaptionDiscard,
    .entries = Entries,
    .insertLine = InsertLine,
    .lineOf = LineOf,
    .zeroCopies = ZeroCopies,
    .prepare = ZeroCopies,
    .fillEditCopy = FillEditCopy,
    .remove = Delete,
    .restore = Restore,
};

}  // namespace

MRESULT ProtocolListProc(HWND dialog, ULONG message, MPARAM mp1, MPARAM mp2) {
  return TableDialogProc(kProtocolList, dialog, message, mp1, mp2);
}
