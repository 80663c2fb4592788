#include "dialogs/netbios/protocol_list.h"

#include "config/model.h"
#include "dialogs/common/dialog_controls.h"
#include "dialogs/netbios/dialog_ids.h"
#include "dialogs/netbios/edit_copies.h"
#include "dialogs/netbios/list_entry.h"
#include "dialogs/netbios/netbios_lines.h"
#include "dialogs/netbios/protocol_list_ops.h"
#include "entry/messages.h"
#include "entry/run_state.h"

namespace {

ProtocolListTable& List() { return Model().Netbios.ProtocolList; }

void ZeroRecords() {
  ProtocolListEditCopy() = ProtocolListTable{};
  Summary() = EntrySummary{};
}

void EnableEditing(HWND dialog, bool enable) {
  EnableItem(dialog, kTableChange, enable);
  EnableItem(dialog, kTableDelete, enable);
}

void InsertLine(HWND dialog, LONG index) {
  const EntrySummary& summary = Summary();
  ListLine line = BuildListLine(summary.TypeWord.view(), summary.Uaddr.view());
  ListInsert(dialog, kTableList, index, line.c_str());
}

// The selected line, or LIT_NONE; a line without an entry counts as none.
LONG SelectedSlot(HWND dialog) {
  LONG selected = ListSelection(dialog, kTableList);
  if (selected < 0 || selected >= CountListEntries(List())) return LIT_NONE;
  return selected;
}

void Open(HWND dialog) {
  ZeroRecords();
  EnableEditing(dialog, false);
  if (List().Entries[0].InUse != 1) {
    ListClear(dialog, kTableList);
  } else {
    EnableEditing(dialog, true);
    FillListEditCopy(ProtocolListEditCopy(), List());
    EntrySummary& summary = Summary();
    for (int i = 0; i < kTableSlots && List().Entries[i].InUse == 1; ++i) {
      summary.TypeWord = TypeWordOf(List().Entries[i]);
      summary.Uaddr = List().Entries[i].Uaddr;
      InsertLine(dialog, i);
    }
  }
  SetMonospacedFont(dialog, kTableList);
  ListSelect(dialog, kTableList, 0);
  CentreDialog(dialog, Run().OwnerWindow);
}

void Add(HWND dialog) {
  int slot = CountListEntries(List());
  // The list has no sixteenth slot.
  if (slot >= kTableSlots) {
    ShowErrorBox(dialog, kMsgProtocolListFull);
    return;
  }
  Summary().Slot = static_cast<USHORT>(slot);
  if (WinDlgBox(HWND_DESKTOP, dialog, ListEntryAddProc, Run().ResourceModule, kListEntryDialog,
                nullptr) != DID_OK) {
    return;
  }
  InsertLine(dialog, slot);
  Summary() = EntrySummary{};
  EnableEditing(dialog, true);
}

void Change(HWND dialog) {
  LONG slot = SelectedSlot(dialog);
  if (slot == LIT_NONE) {
    ShowMessage(dialog, kCaptionEditEntry, kMsgNoSelection, MB_OK | MB_ICONHAND);
    return;
  }
  Summary().Slot = static_cast<USHORT>(slot);
  if (WinDlgBox(HWND_DESKTOP, dialog, ListEntryChangeProc, Run().ResourceModule,
                kListEntryDialog, nullptr) != DID_OK) {
    return;
  }
  ListDelete(dialog, kTableList, slot);
  InsertLine(dialog, slot);
  ListSelect(dialog, kTableList, slot);
  Summary() = EntrySummary{};
}

void Delete(HWND dialog) {
  LONG slot = SelectedSlot(dialog);
  if (slot == LIT_NONE) {
    ShowMessage(dialog, kCaptionDeleteListEntry, kMsgNoSelection, MB_OK | MB_ICONHAND);
    return;
  }
  if (ShowMessage(dialog, kCaptionDeleteListEntry, kMsgDeleteLine, MB_YESNO | MB_ICONQUESTION) !=
      MBID_YES) {
    return;
  }
  Summary() = EntrySummary{};
  if (List().Entries[slot].TypeD == 1) Model().DefaultListPresent = 0;
  RemoveListEntry(List(), slot);
  ListDelete(dialog, kTableList, slot);
  if (List().Entries[0].InUse != 1) EnableEditing(dialog, false);
}

void Keep(HWND dialog) {
  ZeroRecords();
  WinDismissDlg(dialog, kTableOk);
}

void Discard(HWND dialog) {
  if (ShowMessage(dialog, kCaptionDiscard, kMsgDiscardChanges, MB_YESNO | MB_ICONEXCLAMATION) ==
      MBID_NO) {
    return;
  }
  Model().DefaultListPresent = RestoreProtocolList(List(), ProtocolListEditCopy()) ? 1 : 0;
  ZeroRecords();
  WinDismissDlg(dialog, kTableCancel);
}

}  // namespace

EntrySummary& Summary() {
  static EntrySummary summary{};
  return summary;
}

MRESULT ProtocolListProc(HWND dialog, ULONG message, MPARAM mp1, MPARAM mp2) {
  switch (message) {
    case WM_INITDLG:
      Open(dialog);
      return 0;
    case WM_COMMAND:
      // Other commands, DID_CANCEL from the Escape key among them, are ignored.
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
      DisplayHelp(kProtocolListPanel);
      return 0;
    default:
      return WinDefDlgProc(dialog, message, mp1, mp2);
  }
}
