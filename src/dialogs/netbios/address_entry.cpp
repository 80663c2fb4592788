#include "dialogs/netbios/address_entry.h"

#include "config/model.h"
#include "dialogs/common/dialog_context.h"
#include "dialogs/common/dialog_controls.h"
#include "dialogs/common/dialog_procedure.h"
#include "dialogs/common/field_checks.h"
#include "dialogs/netbios/address_table.h"
#include "dialogs/netbios/address_table_edits.h"
#include "dialogs/netbios/dialog_ids.h"
#include "dialogs/netbios/netbios_lines.h"
#include "dialogs/netbios/required_text.h"
#include "run/messages.h"
#include "run/run_state.h"

namespace {

constexpr ULONG kNameNumber = 807;
constexpr ULONG kName = 406;
constexpr ULONG kBroadcastName = 404;
constexpr ULONG kUaddr = 902;
constexpr ULONG kUaddrBroadcast = 903;
constexpr ULONG kSubnetMask = 812;
constexpr ULONG kComment = 817;

constexpr LONG kNameNumberMax = 15;
constexpr LONG kCommentLimit = 60;
// Stored in place of an empty comment, because the text writer gives an empty one no value on the
// "Comments" line: with slot 1 empty, slot 2's comment would come second on the line and take slot
// 1's place.
constexpr char kNoComment[] = "(none)";

// Names are read with room beyond the longest valid name, so that the name
// check sees (and refuses) a name that is too long instead of a cut one.
constexpr std::size_t kNameBuffer = 64;

enum class Variant { Add, Change };

AddressEditRecord& Edit(HWND dialog) { return RecordOf<AddressEditRecord>(dialog); }
AddressEntry& Slot(HWND dialog) {
  return ContextOf(dialog).model.Netbios.Addresses.Entries[SlotToEdit(Edit(dialog), kTableSlots)];
}

// The change variant's protocol address as the dialog opened: the slot
// keeps it until Store writes the entry, last of all.
BoundedText<20> OpeningPaddr(HWND dialog, Variant variant) {
  const AddressEntry& entry = Slot(dialog);
  return variant == Variant::Change && entry.InUse == 1 ? entry.Paddr : BoundedText<20>{};
}

void Open(HWND dialog, Variant variant) {
  SetSpinLimits(dialog, kNameNumber, 0, kNameNumberMax);
  SetTextLimit(dialog, kNameNumber, 2);
  SetTextLimit(dialog, kComment, kCommentLimit);

  const AddressEntry& entry = Slot(dialog);
  if (variant == Variant::Change && entry.InUse == 1) {
    ProtocolAddressParts paddr = SplitProtocolAddress(entry.Paddr.view());
    SetSpinValue(dialog, kNameNumber, ReadDecimal(paddr.number));
    SetItemText(dialog, kName, paddr.name);
    SetItemText(dialog, kBroadcastName, SplitProtocolAddress(entry.PaddrBcast.view()).name);
    SetItemText(dialog, kUaddr, entry.Uaddr.view());
    SetItemText(dialog, kUaddrBroadcast, entry.UaddrBcast.view());
    SetItemText(dialog, kSubnetMask, entry.Smask.view());
    SetItemText(dialog, kComment, entry.Comments == kNoComment ? "" : entry.Comments.view());
  }
  CentreDialog(dialog, ContextOf(dialog).run.OwnerWindow);
}

// Reads an optional address field and checks it when it is not empty.
bool ReadOptionalAddress(HWND dialog, ULONG id, BoundedText<20>& value) {
  QueryItemText(dialog, id, value.chars, value.capacity);
  return value.empty() || AddressCheck(value.view(), dialog) == 0;
}

// Runs the checks in their fixed order; the first failure shows its message
// and leaves the dialog open with nothing stored.
void Store(HWND dialog, Variant variant) {
  const BoundedText<20> oldPaddr = OpeningPaddr(dialog, variant);

  LONG nameNumber = SpinValue(dialog, kNameNumber);
  // A typed "-1" would make "-1.NAME", which is no protocol address: numbers
  // below the spin button's range are refused like those above it.
  if (nameNumber > kNameNumberMax || nameNumber < 0) {
    ShowErrorBox(dialog, kMsgNameNumberRange);
    return;
  }

  BoundedText<kNameBuffer> name;
  if (!ReadRequiredText(dialog, kName, name)) return;
  if (NetbiosNameCheck(name.view(), dialog) != 0) return;

  BoundedText<20> paddr = FormProtocolAddress(nameNumber, name.view());
  // Keeping its own protocol address never makes an entry a duplicate.
  bool renamed = variant == Variant::Add || !(paddr == oldPaddr);
  ConfigModel& model = ContextOf(dialog).model;
  if (renamed && PaddrInUse(model.Netbios.Addresses, paddr.view())) {
    ShowErrorBox(dialog, kMsgDuplicatePaddr);
    return;
  }

  char broadcastName[kNameBuffer];
  QueryItemText(dialog, kBroadcastName, broadcastName, sizeof broadcastName);
  BoundedText<20> paddrBcast;
  if (broadcastName[0] != '\0') {
    if (NetbiosNameCheck(broadcastName, dialog) != 0) return;
    paddrBcast = FormProtocolAddress(nameNumber, broadcastName);
  }

  BoundedText<20> uaddr;
  if (!ReadRequiredText(dialog, kUaddr, uaddr)) return;
  if (AddressCheck(uaddr.view(), dialog) != 0) return;

  BoundedText<20> uaddrBcast;
  if (!ReadOptionalAddress(dialog, kUaddrBroadcast, uaddrBcast)) return;
  BoundedText<20> smask;
  if (!ReadOptionalAddress(dialog, kSubnetMask, smask)) return;

  BoundedText<kCommentLimit + 1> comment;
  QueryItemText(dialog, kComment, comment.chars, comment.capacity);

  AddressEntry& entry = Slot(dialog);
  entry.InUse = 1;
  entry.Agn = 1;
  entry.PaddrAf = "nb";
  entry.Paddr = paddr.view();
  entry.PaddrBcast = paddrBcast.view();
  entry.UaddrAf = "inet";
  entry.Uaddr = uaddr.view();
  entry.UaddrBcast = uaddrBcast.view();
  entry.Smask = smask.view();
  entry.Aaf = "inet";
  entry.Comments = comment.empty() ? std::string_view(kNoComment) : comment.view();

  Edit(dialog).Paddr = entry.Paddr;
  Edit(dialog).Comments = entry.Comments;

  if (variant == Variant::Change) {
    ReplaceProtocolListReferences(model.Netbios.ProtocolList, oldPaddr.view(), paddr.view());
  }
  WinDismissDlg(dialog, DID_OK);
}

MRESULT EntryProc(Variant variant, HWND dialog, ULONG message, MPARAM mp1, MPARAM mp2) {
  switch (message) {
    case WM_INITDLG:
      KeepDialogParam(dialog, mp2);
      Open(dialog, variant);
      return 0;
    case WM_COMMAND:
      switch (CommandId(mp1)) {
        case DID_OK: Store(dialog, variant); break;
        case DID_CANCEL: WinDismissDlg(dialog, DID_CANCEL); break;
        default: break;
      }
      return 0;
    default: return CloseHelpOrDefault(dialog, message, mp1, mp2, kAddressEntryPanel);
  }
}

}  // namespace

// A dialog procedure's signature has no room for the variant, so each variant has its own entry
// point.
MRESULT AddressEntryAddProc(HWND dialog, ULONG message, MPARAM mp1, MPARAM mp2) {
  return EntryProc(Variant::Add, dialog, message, mp1, mp2);
}

MRESULT AddressEntryChangeProc(HWND dialog, ULONG message, MPARAM mp1, MPARAM mp2) {
  return EntryProc(Variant::Change, dialog, message, mp1, mp2);
}
