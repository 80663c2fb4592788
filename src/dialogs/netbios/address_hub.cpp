#include "dialogs/netbios/address_hub.h"

#include "config/model.h"
#include "dialogs/common/dialog_context.h"
#include "dialogs/common/dialog_controls.h"
#include "dialogs/common/dialog_procedure.h"
#include "dialogs/netbios/address_table.h"
#include "dialogs/netbios/dialog_ids.h"
#include "dialogs/netbios/edit_copies.h"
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

// What the hub's Cancel puts back: the NetBIOS block of the model and both
// edit copies as they were when the hub opened.
struct AddressHubState {
  NetbiosPart Netbios;
  AddressTable AddressCopy;
  ProtocolListTable ListCopy;
};

AddressHubState& State() {
  static AddressHubState state{};
  return state;
}

void TakeSnapshot() {
  AddressHubState& snapshot = State();
  snapshot.Netbios = Model().Netbios;
  snapshot.AddressCopy = AddressEditCopy();
  snapshot.ListCopy = ProtocolListEditCopy();
}

void RestoreSnapshot() {
  const AddressHubState& snapshot = State();
  Model().Netbios = snapshot.Netbios;
  AddressEditCopy() = snapshot.AddressCopy;
  ProtocolListEditCopy() = snapshot.ListCopy;
}

void ClearSelection() { Model().Netbios.AddressHub = AddressHubSelection{}; }

void Refresh(HWND dialog) {
  const ConfigModel& model = Model();
  const StatusTexts& texts = Run().Texts;
  bool addresses = model.Netbios.Addresses.Entries[0].InUse == 1;
  EnableItem(dialog, kChooseProtocolList, addresses);
  SetItemText(dialog, kAddressTableStatus,
              addresses ? texts.Configured.view() : texts.NotConfigured.view());
  bool list = model.Netbios.ProtocolList.Entries[0].InUse == 1;
  SetItemText(dialog, kProtocolListStatus,
              list ? texts.Configured.view() : texts.NotConfigured.view());
  ClickItem(dialog, model.Netbios.AddressHub.SelectedId == kChooseProtocolList
                        ? kChooseProtocolList
                        : kChooseAddressTable);
  CentreDialog(dialog, Run().OwnerWindow);
}

void Choose(ULONG id) {
  AddressHubSelection& selection = Model().Netbios.AddressHub;
  selection.AddressTableChosen = id == kChooseAddressTable ? 1 : 0;
  selection.ProtocolListChosen = id == kChooseProtocolList ? 1 : 0;
  selection.SelectedId = static_cast<USHORT>(id);
}

void OpenChoice(HWND dialog) {
  const AddressHubSelection& selection = Model().Netbios.AddressHub;
  WinShowWindow(dialog, FALSE);
  if (selection.AddressTableChosen == 1) {
    RunDialog(dialog, AddressTableProc, kAddressTableDialog, ContextOf(dialog));
  }
  if (selection.ProtocolListChosen == 1) {
    RunDialog(dialog, ProtocolListProc, kProtocolListDialog, ContextOf(dialog));
  }
  WinSetFocus(HWND_DESKTOP, dialog);
  WinShowWindow(dialog, TRUE);
  Refresh(dialog);
}

void Accept(HWND dialog) {
  const NetbiosPart& netbios = Model().Netbios;
  // Addresses without a protocol list that uses them are not accepted.
  if (netbios.Addresses.Entries[0].InUse == 1 && netbios.ProtocolList.Entries[0].InUse != 1) {
    ShowMessage(dialog, kCaptionProtocolListMissing, kMsgNoProtocolList,
                MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  ClearSelection();
  WinDismissDlg(dialog, kHubDone);
}

void Discard(HWND dialog) {
  if (!DiscardConfirmed(dialog, kCaptionDiscard)) return;
  RestoreSnapshot();
  ClearSelection();
  // The flag follows the restored list, so that it never claims or denies a
  // default entry that the list does not hold.
  Model().DefaultListPresent = HasDefaultEntry(Model().Netbios.ProtocolList) ? 1 : 0;
  WinDismissDlg(dialog, kHubCancel);
}

}  // namespace

MRESULT AddressHubProc(HWND dialog, ULONG message, MPARAM mp1, MPARAM mp2) {
  switch (message) {
    case WM_INITDLG:
      KeepDialogParam(dialog, mp2);
      TakeSnapshot();
      WinAssociateHelpInstance(Run().HelpInstance, dialog);
      Refresh(dialog);
      return 0;
    case WM_CONTROL: {
      ULONG id = CommandId(mp1);
      if (id == kChooseAddressTable || id == kChooseProtocolList) Choose(id);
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
    default:
      return CloseHelpOrDefault(dialog, message, mp1, mp2, kAddressHubPanel);
  }
}
