/*
 * Runs the protocol address dialog in its add and change variants through one shared procedure.
 * Opening fills the family list and offers the NetBIOS names of the address table; a change of
 * family refills or empties that offer. OK checks the family first, then the address by the rule
 * of that family, and writes the record as its last step before the dialog ends. Until then the
 * record still holds the opening values, which the family switch depends on.
 */
#include "dialogs/netbios/protocol_address.h"

#include "dialogs/common/dialog_context.h"
#include "dialogs/common/dialog_controls.h"
#include "dialogs/common/dialog_procedure.h"
#include "dialogs/common/field_checks.h"
#include "dialogs/netbios/address_table_edits.h"
#include "dialogs/netbios/dialog_ids.h"
#include "dialogs/netbios/list_entry.h"
#include "dialogs/netbios/required_text.h"
#include "run/messages.h"
#include "run/run_state.h"

namespace {

constexpr ULONG kFamily = 1009;
constexpr ULONG kAddress = 1010;

constexpr char kNetbiosFamily[] = "nb";
constexpr char kInternetFamily[] = "inet";

enum class Variant { Add, Change };

// Whether the change variant opened with family: the switches of the family
// list decide by it whether a shown address still fits. The record keeps the
// family it opened with until OK ends the dialog.
bool OpenedWith(HWND dialog, Variant variant, const char* family) {
  return variant == Variant::Change && RecordOf<PlistElement>(dialog).Af == family;
}

void FillNames(HWND dialog) {
  const AddressTable& table = ContextOf(dialog).model.Netbios.Addresses;
  for (const AddressEntry& entry : table.Entries) {
    // The entries in use form a leading run, so the first free slot ends the names.
    if (entry.InUse != 1) break;
    ListInsert(dialog, kAddress, LIT_END, entry.Paddr.c_str());
  }
}

// Swaps the offered addresses to suit the family and empties the address field when its text
// belongs to the other family. A change variant opened with nb loses its address on the switch to
// inet, but selecting nb again leaves the field as it stands, so the opening address is not wiped
// by its own family. A family text that is neither of the two changes nothing.
void FamilyChanged(HWND dialog, Variant variant) {
  BoundedText<10> family;
  QueryItemText(dialog, kFamily, family.chars, family.capacity);
  if (family == kInternetFamily) {
    ListClear(dialog, kAddress);
    if (variant == Variant::Add || OpenedWith(dialog, variant, kNetbiosFamily)) {
      SetItemText(dialog, kAddress, "");
    }
  } else if (family == kNetbiosFamily) {
    // Cleared before filling, as a repeated notification for nb would otherwise list the names
    // twice.
    ListClear(dialog, kAddress);
    FillNames(dialog);
    if (OpenedWith(dialog, variant, kInternetFamily)) {
      SetItemText(dialog, kAddress, "");
    }
  }
}

void Open(HWND dialog, Variant variant) {
  if (variant == Variant::Add) {
    ListInsert(dialog, kFamily, LIT_END, kNetbiosFamily);
    ListInsert(dialog, kFamily, LIT_END, kInternetFamily);
    FillNames(dialog);
  } else {
    const PlistElement& current = RecordOf<PlistElement>(dialog);
    ListInsert(dialog, kFamily, LIT_END, current.Af.c_str());
    if (!(current.Af == kNetbiosFamily)) ListInsert(dialog, kFamily, LIT_END, kNetbiosFamily);
    if (!(current.Af == kInternetFamily)) ListInsert(dialog, kFamily, LIT_END, kInternetFamily);
    FillNames(dialog);
    SetItemText(dialog, kAddress, current.Addr.view());
  }
  ListSelect(dialog, kFamily, 0);
  CentreDialog(dialog, ContextOf(dialog).run.OwnerWindow);
}

void Store(HWND dialog) {
  BoundedText<10> family;
  QueryItemText(dialog, kFamily, family.chars, family.capacity);
  if (family.empty()) {
    ShowErrorBox(dialog, kMsgFamilyEmpty);
    return;
  }
  bool netbios = family == kNetbiosFamily;
  if (!netbios && !(family == kInternetFamily)) {
    ShowErrorBox(dialog, kMsgFamilyUnknown);
    return;
  }
  BoundedText<20> address;
  if (!ReadRequiredText(dialog, kAddress, address)) return;
  if (netbios) {
    // The text must match an address table entry in use, so a name typed by hand is accepted only
    // if the table already holds it.
    if (KnownNameCheck(ContextOf(dialog).model.Netbios.Addresses, address.view()) != kKnownName) {
      ShowErrorBox(dialog, kMsgUnknownName);
      return;
    }
  } else if (AddressCheck(address.view(), dialog) != 0) {
    return;
  }
  // Stored only now, so that a refused OK leaves the current protocol
  // address as the dialog found it.
  PlistElement& current = RecordOf<PlistElement>(dialog);
  current.Af = family;
  current.Addr = address;
  WinDismissDlg(dialog, DID_OK);
}

MRESULT AddressProc(Variant variant, HWND dialog, ULONG message, MPARAM mp1, MPARAM mp2) {
  switch (message) {
    case WM_INITDLG:
      // Kept before Open, which asks the dialog for its context and record.
      KeepDialogParam(dialog, mp2);
      Open(dialog, variant);
      return 0;
    case WM_CONTROL:
      // The notification code is not looked at, so FamilyChanged may run several times for one
      // family and has to bear that.
      if (CommandId(mp1) == kFamily) FamilyChanged(dialog, variant);
      return 0;
    case WM_COMMAND:
      switch (CommandId(mp1)) {
        case DID_OK: Store(dialog); break;
        case DID_CANCEL: WinDismissDlg(dialog, DID_CANCEL); break;
        default: break;
      }
      // Returning here keeps the command from the default dialog procedure, which would dismiss
      // the dialog even after a refused OK.
      return 0;
    default:
      return CloseHelpOrDefault(dialog, message, mp1, mp2,
                                variant == Variant::Add ? kProtocolAddressAddPanel : kProtocolAddressChangePanel);
  }
}

}  // namespace

USHORT KnownNameCheck(const AddressTable& table, std::string_view addr) {
  return PaddrInUse(table, addr) ? kKnownName : kUnknownName;
}

// Presentation Manager calls a dialog procedure with exactly these four arguments, so the variant
// is fixed by which procedure is named.
MRESULT ProtocolAddressAddProc(HWND dialog, ULONG message, MPARAM mp1, MPARAM mp2) {
  return AddressProc(Variant::Add, dialog, message, mp1, mp2);
}

MRESULT ProtocolAddressChangeProc(HWND dialog, ULONG message, MPARAM mp1, MPARAM mp2) {
  return AddressProc(Variant::Change, dialog, message, mp1, mp2);
}
