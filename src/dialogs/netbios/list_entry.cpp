/*
 * Edits one protocol-list entry: its type, its user address and its protocol addresses. While the
 * dialog is open the list box is the working store of the protocol addresses: opening writes one
 * line for each element, the add, change and delete commands alter only lines, and Store splits
 * the lines back into elements. The add and change variants share one procedure and differ in how
 * they open and in the check for a second default entry, which relies on the model's
 * DefaultListPresent.
 */
#include "dialogs/netbios/list_entry.h"

#include <initializer_list>
#include <optional>

#include "dialogs/common/dialog_context.h"
#include "dialogs/common/dialog_controls.h"
#include "dialogs/common/dialog_procedure.h"
#include "dialogs/common/field_checks.h"
#include "dialogs/netbios/dialog_ids.h"
#include "dialogs/netbios/netbios_lines.h"
#include "dialogs/netbios/protocol_address.h"
#include "dialogs/netbios/protocol_list.h"
#include "dialogs/netbios/protocol_list_edits.h"
#include "run/messages.h"
#include "run/run_state.h"

namespace {

// The four type ids must stay consecutive, with kTypeDefault lowest and kTypeSubnet highest,
// because EntryProc recognizes their messages by that range.
constexpr ULONG kTypeDefault = 603;
constexpr ULONG kTypeNetwork = 604;
constexpr ULONG kTypeHost = 605;
constexpr ULONG kTypeSubnet = 606;
constexpr ULONG kUaddr = 608;
constexpr ULONG kUaddrPartner = 611;
constexpr ULONG kAddressList = 613;
constexpr ULONG kDeleteAddress = 614;
constexpr ULONG kChangeAddress = 615;
constexpr ULONG kAddAddress = 4509;

constexpr LONG kUaddrMax = 19;

enum class Variant { Add, Change };

// Changing and deleting need a line to work on, so these buttons go on with an added line and off
// when the last one is deleted.
void EnableAddressEditing(HWND dialog, bool enable) {
  EnableItem(dialog, kChangeAddress, enable);
  EnableItem(dialog, kDeleteAddress, enable);
}

void EnableUaddr(HWND dialog, bool enable) {
  EnableItem(dialog, kUaddr, enable);
  EnableItem(dialog, kUaddrPartner, enable);
}

// The default type has no user address.
void ChooseDefault(HWND dialog) {
  SetItemText(dialog, kUaddr, "");
  EnableUaddr(dialog, false);
}

void DisableItems(HWND dialog, std::initializer_list<ULONG> ids) {
  for (ULONG id : ids) EnableItem(dialog, id, false);
}

EntrySummary& Summary(HWND dialog) { return RecordOf<EntrySummary>(dialog); }
// This overload hides the two-argument template from ordinary lookup inside the namespace; the
// call still finds it through its EntrySummary argument, whose type is declared in the same scope
// as the template.
int SlotToEdit(HWND dialog) { return SlotToEdit(Summary(dialog), kTableSlots); }

void FinishOpening(HWND dialog) {
  SetMonospacedFont(dialog, kAddressList);
  CentreDialog(dialog, ContextOf(dialog).run.OwnerWindow);
}

void OpenAdd(HWND dialog) {
  ListClear(dialog, kAddressList);
  ConfigModel& model = ContextOf(dialog).model;
  // The flag is derived again from the list, since entries may have changed since it was last set.
  model.DefaultListPresent = HasDefaultEntry(model.Netbios.ProtocolList) ? 1 : 0;
  if (model.DefaultListPresent == 1) {
    // Only one default entry.
    ClickItem(dialog, kTypeHost);
    EnableItem(dialog, kTypeDefault, false);
  } else {
    ClickItem(dialog, kTypeDefault);
    // Called directly, so that the user address field is cleared and disabled without depending on
    // a message from the click.
    ChooseDefault(dialog);
  }
  EnableAddressEditing(dialog, false);
  FinishOpening(dialog);
}

void OpenChange(HWND dialog) {
  // Off from the start, so that the early return for a slot not in use leaves an empty list with
  // nothing to change or delete.
  EnableAddressEditing(dialog, false);
  ConfigModel& model = ContextOf(dialog).model;
  const ProtocolListEntry& entry = model.Netbios.ProtocolList.Entries[SlotToEdit(dialog)];
  if (entry.InUse != 1) {
    ListClear(dialog, kAddressList);
    FinishOpening(dialog);
    return;
  }
  EnableAddressEditing(dialog, true);
  // The type stays: the other three buttons are disabled.
  std::string_view type = TypeWordOf(entry);
  if (type == "default") {
    // This does not block the entry's own OK, as Store looks for a second default only in the add
    // variant.
    model.DefaultListPresent = 1;
    ClickItem(dialog, kTypeDefault);
    DisableItems(dialog, {kTypeNetwork, kTypeHost, kTypeSubnet});
    ChooseDefault(dialog);
  } else if (type == "host") {
    ClickItem(dialog, kTypeHost);
    DisableItems(dialog, {kTypeDefault, kTypeNetwork, kTypeSubnet});
  } else if (type == "network") {
    ClickItem(dialog, kTypeNetwork);
    DisableItems(dialog, {kTypeDefault, kTypeHost, kTypeSubnet});
  } else if (type == "subnet") {
    ClickItem(dialog, kTypeSubnet);
    DisableItems(dialog, {kTypeDefault, kTypeNetwork, kTypeHost});
  }
  SetItemText(dialog, kUaddr, entry.Uaddr.view());
  // An element with an empty Af ends the list. Lines are appended in element order, so line k
  // stands for Plist[k], as Store expects when it reads them back.
  for (int k = 0; k < kTableSlots && !entry.Plist[k].Af.empty(); ++k) {
    ProtocolAddressLine line = BuildProtocolAddressLine(entry.Plist[k].Af.view(), entry.Plist[k].Addr.view());
    ListInsert(dialog, kAddressList, LIT_END, line.c_str());
  }
  FinishOpening(dialog);
}

// The type flags are read at OK; a choice here only enables the fields.
void TypeChosen(HWND dialog, ULONG id, Variant variant) {
  // Only a button that is now checked counts; a message from one that is not must not switch the
  // user address fields.
  if (!IsChecked(dialog, id)) return;
  if (id == kTypeDefault) {
    ChooseDefault(dialog);
    return;
  }
  EnableUaddr(dialog, true);
  if (variant == Variant::Add) WinSetFocus(HWND_DESKTOP, WinWindowFromID(dialog, kUaddr));
}

void AddAddress(HWND dialog) {
  const std::optional<PlistElement> current =
      RunNestedDialog(dialog, ProtocolAddressAddProc, kProtocolAddressDialog, ContextOf(dialog), PlistElement{});
  if (!current) return;
  ProtocolAddressLine line = BuildProtocolAddressLine(current->Af.view(), current->Addr.view());
  ListInsert(dialog, kAddressList, LIT_END, line.c_str());
  EnableAddressEditing(dialog, true);
}

void ChangeAddress(HWND dialog) {
  LONG selected = ListSelection(dialog, kAddressList);
  if (selected < 0) {
    ShowErrorBox(dialog, kMsgNoSelection);
    return;
  }
  char text[kProtocolAddressLineLength + 20];
  ListItemText(dialog, kAddressList, selected, text, sizeof text);
  // The line's own text is split to give the nested dialog its starting values, so no separate
  // record of the elements is kept.
  const std::optional<PlistElement> current = RunNestedDialog(dialog, ProtocolAddressChangeProc, kProtocolAddressDialog,
                                                              ContextOf(dialog), SplitProtocolAddressLine(text));
  if (!current) return;
  ProtocolAddressLine line = BuildProtocolAddressLine(current->Af.view(), current->Addr.view());
  // The old line goes first: inserting at the same index before that would push it down, and the
  // deletion would then hit the new line. Reusing the index keeps the order of the addresses.
  ListDelete(dialog, kAddressList, selected);
  ListInsert(dialog, kAddressList, selected, line.c_str());
  ListSelect(dialog, kAddressList, selected);
}

void DeleteAddress(HWND dialog) {
  LONG selected = ListSelection(dialog, kAddressList);
  if (selected < 0) {
    ShowMessage(dialog, kCaptionDeleteProtocolAddress, kMsgNoSelection, MB_OK | MB_ICONHAND);
    return;
  }
  if (ShowMessage(dialog, kCaptionDeleteProtocolAddress, kMsgDeleteLine, MB_YESNO | MB_ICONQUESTION) != MBID_YES) {
    return;
  }
  ListDelete(dialog, kAddressList, selected);
  if (ListCount(dialog, kAddressList) <= 0) EnableAddressEditing(dialog, false);
}

// Reads the user address; false after a message when it is refused.
bool ReadUaddr(HWND dialog, BoundedText<20>& uaddr) {
  HWND field = WinWindowFromID(dialog, kUaddr);
  // The length is asked of the window and not taken from the buffer, which holds at most 63
  // characters, so that a longer text is still measured in full.
  LONG length = WinQueryWindowTextLength(field);
  char text[64] = {};
  WinQueryWindowText(field, sizeof text, text);
  if (text[0] == '\0') {
    ShowErrorBox(dialog, kMsgUaddrEmpty);
    return false;
  }
  if (AddressCheck(text, dialog) != 0) return false;
  // Uaddr holds 19 characters; a longer text is refused rather than cut.
  if (length > kUaddrMax) {
    ShowErrorBox(dialog, kMsgUaddrEmpty);
    return false;
  }
  uaddr = text;
  return true;
}

// The entry is built here from the fields and reaches its slot only when
// every check passed, so that a refused OK followed by Cancel leaves the
// slot as it was.
void Store(HWND dialog, Variant variant) {
  ProtocolListEntry entry{};
  entry.TypeD = IsChecked(dialog, kTypeDefault) ? 1 : 0;
  entry.TypeN = IsChecked(dialog, kTypeNetwork) ? 1 : 0;
  entry.TypeH = IsChecked(dialog, kTypeHost) ? 1 : 0;
  entry.TypeS = IsChecked(dialog, kTypeSubnet) ? 1 : 0;
  ConfigModel& model = ContextOf(dialog).model;
  // Only adding can create a second default entry. In the change variant the flag may be set by
  // the very entry being edited.
  if (variant == Variant::Add && entry.TypeD == 1 && model.DefaultListPresent == 1) {
    ShowErrorBox(dialog, kMsgSecondDefault);
    return;
  }
  if (entry.TypeD == 1) {
    entry.Uaddr.clear();
  } else if (!ReadUaddr(dialog, entry.Uaddr)) {
    return;
  }

  // Lines after the fifteenth have no element to go to.
  for (PlistElement& element : entry.Plist) element = PlistElement{};
  ListSelect(dialog, kAddressList, 0);
  LONG lines = ListCount(dialog, kAddressList);
  // Three lines fill Plist[0] to Plist[2]; the elements after them stay empty, and the empty Af of
  // Plist[3] marks the end for later readers.
  for (LONG k = 0; k < lines && k < kTableSlots; ++k) {
    char text[kProtocolAddressLineLength];
    ListItemText(dialog, kAddressList, k, text, sizeof text);
    entry.Plist[k] = SplitProtocolAddressLine(text);
  }
  if (lines <= 0) {
    ShowErrorBox(dialog, kMsgNoProtocolAddress);
    return;
  }

  entry.InUse = 1;
  entry.Af = "inet";
  // The only write to the table in this dialog. The summary filled next gives the opening dialog
  // the texts for the entry's line.
  model.Netbios.ProtocolList.Entries[SlotToEdit(dialog)] = entry;
  Summary(dialog).TypeWord = TypeWordOf(entry);
  Summary(dialog).Uaddr = entry.Uaddr;
  // Set only after the entry is stored, so a refused OK cannot leave the flag claiming a default
  // entry that does not exist.
  if (variant == Variant::Add && entry.TypeD == 1) model.DefaultListPresent = 1;
  WinDismissDlg(dialog, DID_OK);
}

MRESULT EntryProc(Variant variant, HWND dialog, ULONG message, MPARAM mp1, MPARAM mp2) {
  switch (message) {
    case WM_INITDLG:
      // Both opening functions need the context, and OpenChange also needs the record for its
      // slot, so the parameter is kept before either runs.
      KeepDialogParam(dialog, mp2);
      if (variant == Variant::Add) OpenAdd(dialog);
      else
        OpenChange(dialog);
      return 0;
    case WM_CONTROL: {
      ULONG id = CommandId(mp1);
      if (id >= kTypeDefault && id <= kTypeSubnet) TypeChosen(dialog, id, variant);
      return 0;
    }
    case WM_COMMAND:
      switch (CommandId(mp1)) {
        case kAddAddress: AddAddress(dialog); break;
        case kChangeAddress: ChangeAddress(dialog); break;
        case kDeleteAddress: DeleteAddress(dialog); break;
        case DID_OK: Store(dialog, variant); break;
        case DID_CANCEL: WinDismissDlg(dialog, DID_CANCEL); break;
        default: break;
      }
      return 0;
    default: return CloseHelpOrDefault(dialog, message, mp1, mp2, kListEntryPanel);
  }
}

}  // namespace

MRESULT ListEntryAddProc(HWND dialog, ULONG message, MPARAM mp1, MPARAM mp2) {
  return EntryProc(Variant::Add, dialog, message, mp1, mp2);
}

MRESULT ListEntryChangeProc(HWND dialog, ULONG message, MPARAM mp1, MPARAM mp2) {
  return EntryProc(Variant::Change, dialog, message, mp1, mp2);
}
