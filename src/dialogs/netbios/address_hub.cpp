/*
 * Lets the user open the address table or the protocol list and treats the edits made in both as
 * one unit. The nested dialogs work on the model itself, so accepting copies nothing, while a
 * confirmed discard puts back the snapshot taken at opening. WM_CONTROL stores the user's choice
 * in the model, the open command acts on it, and Refresh then shows the new state of both tables.
 */
#include "dialogs/netbios/address_hub.h"

#include "config/model.h"
#include "dialogs/common/dialog_context.h"
#include "dialogs/common/dialog_controls.h"
#include "dialogs/common/dialog_procedure.h"
#include "dialogs/netbios/address_table.h"
#include "dialogs/netbios/dialog_ids.h"
#include "dialogs/netbios/protocol_list.h"
#include "dialogs/netbios/protocol_list_edits.h"
#include "dialogs/netbios/table_dialog.h"
#include "run/messages.h"
#include "run/run_state.h"

namespace {

constexpr ULONG kChooseAddressTable = 1102;
constexpr ULONG kChooseProtocolList = 1103;
constexpr ULONG kAddressTableStatus = 1105;
constexpr ULONG kProtocolListStatus = 1106;
constexpr ULONG kOpenChoice = 1;
constexpr ULONG kHubCancel = 2;

// The snapshot takes the whole NetBIOS part, the hub's own selection included, and both edit
// copies, which the nested dialogs overwrite. DefaultListPresent lies outside that part, so
// Discard has to derive it again.
void TakeSnapshot(HWND dialog) {
  RunContext& context = ContextOf(dialog);
  AddressHubSnapshot& snapshot = context.netbios.hubSnapshot;
  snapshot.Netbios = context.model.Netbios;
  snapshot.AddressCopy = context.editCopies.addresses;
  snapshot.ListCopy = context.editCopies.protocolList;
}

void RestoreSnapshot(HWND dialog) {
  RunContext& context = ContextOf(dialog);
  const AddressHubSnapshot& snapshot = context.netbios.hubSnapshot;
  context.model.Netbios = snapshot.Netbios;
  context.editCopies.addresses = snapshot.AddressCopy;
  context.editCopies.protocolList = snapshot.ListCopy;
}

void ClearSelection(HWND dialog) { ContextOf(dialog).model.Netbios.AddressHub = AddressHubSelection{}; }

// Slot 0 is enough to tell whether a table holds anything, because entries in use fill the slots
// from the front without gaps. The protocol list can be chosen only once there is an address for
// it to name.
void Refresh(HWND dialog) {
  const RunContext& context = ContextOf(dialog);
  const ConfigModel& model = context.model;
  const StatusTexts& texts = context.run.Texts;
  bool addresses = model.Netbios.Addresses.Entries[0].InUse == 1;
  EnableItem(dialog, kChooseProtocolList, addresses);
  SetItemText(dialog, kAddressTableStatus, addresses ? texts.Configured.view() : texts.NotConfigured.view());
  bool list = model.Netbios.ProtocolList.Entries[0].InUse == 1;
  SetItemText(dialog, kProtocolListStatus, list ? texts.Configured.view() : texts.NotConfigured.view());
  // SelectedId still holds the last choice after a nested dialog returns, so that button is
  // selected again; an id other than the protocol list's falls back to the address table.
  ClickItem(dialog,
            model.Netbios.AddressHub.SelectedId == kChooseProtocolList ? kChooseProtocolList : kChooseAddressTable);
  CentreDialog(dialog, context.run.OwnerWindow);
}

// Sets exactly one of the two flags, as the caller passes only these two ids: 1103 gives 0 for the
// address table, 1 for the protocol list and SelectedId 1103.
void Choose(HWND dialog, ULONG id) {
  AddressHubSelection& selection = ContextOf(dialog).model.Netbios.AddressHub;
  selection.AddressTableChosen = id == kChooseAddressTable ? 1 : 0;
  selection.ProtocolListChosen = id == kChooseProtocolList ? 1 : 0;
  selection.SelectedId = static_cast<USHORT>(id);
}

void OpenChoice(HWND dialog) {
  const AddressHubSelection& selection = ContextOf(dialog).model.Netbios.AddressHub;
  WinShowWindow(dialog, FALSE);
  if (selection.AddressTableChosen == 1) {
    RunDialog(dialog, AddressTableProc, kAddressTableDialog, ContextOf(dialog));
  }
  if (selection.ProtocolListChosen == 1) {
    RunDialog(dialog, ProtocolListProc, kProtocolListDialog, ContextOf(dialog));
  }
  WinSetFocus(HWND_DESKTOP, dialog);
  WinShowWindow(dialog, TRUE);
  // The nested dialog may have filled or emptied a table, so the status texts and the protocol
  // list button are worked out anew.
  Refresh(dialog);
}

void Accept(HWND dialog) {
  const NetbiosPart& netbios = ContextOf(dialog).model.Netbios;
  // Addresses without a protocol list that uses them are not accepted.
  if (netbios.Addresses.Entries[0].InUse == 1 && netbios.ProtocolList.Entries[0].InUse != 1) {
    ShowMessage(dialog, kCaptionProtocolListMissing, kMsgNoProtocolList, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  ClearSelection(dialog);
  WinDismissDlg(dialog, kHubDone);
}

void Discard(HWND dialog) {
  if (!DiscardConfirmed(dialog, kCaptionDiscard)) return;
  // The restore must come before the next two steps: the snapshot brings back the old selection,
  // which is then cleared, and the flag is computed from the restored list.
  RestoreSnapshot(dialog);
  ClearSelection(dialog);
  // The flag follows the restored list, so that it never claims or denies a
  // default entry that the list does not hold.
  ConfigModel& model = ContextOf(dialog).model;
  model.DefaultListPresent = HasDefaultEntry(model.Netbios.ProtocolList) ? 1 : 0;
  WinDismissDlg(dialog, kHubCancel);
}

}  // namespace

MRESULT AddressHubProc(HWND dialog, ULONG message, MPARAM mp1, MPARAM mp2) {
  switch (message) {
    case WM_INITDLG:
      // Must come first, since TakeSnapshot and Refresh reach the context through the window
      // words.
      KeepDialogParam(dialog, mp2);
      TakeSnapshot(dialog);
      WinAssociateHelpInstance(ContextOf(dialog).run.HelpInstance, dialog);
      Refresh(dialog);
      return 0;
    case WM_CONTROL: {
      ULONG id = CommandId(mp1);
      if (id == kChooseAddressTable || id == kChooseProtocolList) Choose(dialog, id);
      return 0;
    }
    case WM_COMMAND:
      switch (CommandId(mp1)) {
        case kOpenChoice: OpenChoice(dialog); break;
        case kHubDone: Accept(dialog); break;
        case kHubCancel: Discard(dialog); break;
        default: break;
      }
      return 0;
    default: return CloseHelpOrDefault(dialog, message, mp1, mp2, kAddressHubPanel);
  }
}
