#include "dialogs/tcpip/interface_dialog.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "config/model.h"
#include "dialogs/common/decimal_text.h"
#include "dialogs/common/dialog_context.h"
#include "dialogs/common/dialog_controls.h"
#include "dialogs/common/dialog_procedure.h"
#include "dialogs/common/field_checks.h"
#include "run/messages.h"
#include "run/run_state.h"

namespace {

constexpr int kAdapters = 4;  // LAN adapters 0 to 3, one slot each at most
constexpr int kNone = InterfaceEditState::kNone;

constexpr ULONG kAdapterList = 128;
constexpr ULONG kAddressField = 101;
constexpr ULONG kNetmaskField = 103;
constexpr ULONG kBroadcastField = 104;
constexpr ULONG kDestField = 105;
constexpr ULONG kMtuField = 133;
constexpr ULONG kMetricSpin = 132;
constexpr ULONG kActivate = 111;
constexpr ULONG kDeactivate = 129;
constexpr ULONG kSet = 130;
constexpr ULONG kOk = DID_OK;
constexpr ULONG kCancel = DID_CANCEL;

constexpr USHORT kMtuLimit = 4;
constexpr LONG kMetricMin = 0;
constexpr LONG kMetricMax = 15;
constexpr LONG kMtuMax = 9999;
constexpr char kDefaultMtu[] = "1500";

constexpr ULONG kMsgNoAddress = 4913;
constexpr ULONG kMsgNoNetmask = 4914;
constexpr ULONG kMsgBadMtu = 4907;
constexpr ULONG kMsgStored = 4880;

constexpr std::size_t kAdapterNameLength = 13;  // "LAN Adapter 0"
constexpr char kActiveWord[] = "ACTIVE      ";
constexpr char kNonActiveWord[] = "NON-ACTIVE  ";

// A check box and the option flag of the entry it stands for.
struct OptionBox {
  ULONG id;
  Flag InterfaceEntry::*flag;
};
constexpr OptionBox kOptionBoxes[] = {
    {112, &InterfaceEntry::Bridge},   {113, &InterfaceEntry::Snap},    {114, &InterfaceEntry::Trailers},
    {115, &InterfaceEntry::Ieee8023}, {116, &InterfaceEntry::Icmpred}, {117, &InterfaceEntry::Canonical},
    {118, &InterfaceEntry::Arp},      {110, &InterfaceEntry::Allrs},
};

constexpr ULONG kTextFields[] = {kAddressField, kNetmaskField, kBroadcastField, kDestField, kMtuField};

// The pending edit, kept across openings of the dialog in the run's context.
InterfaceEditState& PendingEdit(HWND dialog) { return ContextOf(dialog).tcpip.interfaceEdit; }

bool BelongsTo(const InterfaceEntry& entry, int adapter) {
  return !entry.Interface.empty() && ReadDecimal(entry.Interface.view()) == adapter;
}

// The first of slots 0 to 3 that belongs to adapter, or kNone.
int FirstSlotOf(const ConfigModel& model, int adapter) {
  for (int slot = 0; slot < kAdapters; ++slot)
    if (BelongsTo(model.Interfaces.Entries[slot], adapter)) return slot;
  return kNone;
}

// A slot holds an adapter's entry when it is the first slot of that adapter
// (what the dialog counts); other slots hold nothing that counts.
bool HoldsCountedEntry(const ConfigModel& model, int slot) {
  for (int adapter = 0; adapter < kAdapters; ++adapter)
    if (FirstSlotOf(model, adapter) == slot) return true;
  return false;
}

// Where a new entry goes: slot InterfaceCount in a well-formed table. When
// the table read from the file holds entries that were not counted (an
// unknown adapter number, a second entry for an adapter), that slot may hold
// another adapter's entry; the first slot that holds none is taken instead,
// so that no stored adapter is overwritten.
int NewEntrySlot(const ConfigModel& model) {
  int slot = model.InterfaceCount;
  if (slot < kAdapters && !HoldsCountedEntry(model, slot)) return slot;
  for (slot = 0; slot < kAdapters; ++slot)
    if (!HoldsCountedEntry(model, slot)) return slot;
  return kNone;
}

std::string AdapterLine(int adapter, const char* stateWord) {
  return "LAN Adapter " + std::to_string(adapter) + " - " + stateWord;
}

void SetEditingEnabled(HWND dialog, bool enable) {
  for (ULONG id : kTextFields) EnableItem(dialog, id, enable);
  EnableItem(dialog, kMetricSpin, enable);
  for (const OptionBox& box : kOptionBoxes) EnableItem(dialog, box.id, enable);
}

// Idle: OK can close the dialog; pending: Set must be pressed (or Cancel).
void SetPending(HWND dialog, bool pending) {
  EnableItem(dialog, kSet, pending);
  SetTabStop(dialog, kCancel, !pending);
  EnableItem(dialog, kOk, !pending);
}

void ClearFields(HWND dialog) {
  for (ULONG id : {kAddressField, kNetmaskField, kBroadcastField, kDestField}) WinSetDlgItemText(dialog, id, "");
  WinSetDlgItemText(dialog, kMtuField, kDefaultMtu);
  for (const OptionBox& box : kOptionBoxes) SetChecked(dialog, box.id, false);
  SetSpinValue(dialog, kMetricSpin, 0);
}

// Options that are on become checked; boxes of options that are off keep
// what the user set.
void LoadEntry(HWND dialog, const InterfaceEntry& entry) {
  for (const OptionBox& box : kOptionBoxes)
    if (entry.*box.flag == 1) SetChecked(dialog, box.id, true);
  WinSetDlgItemText(dialog, kAddressField, entry.Address.c_str());
  WinSetDlgItemText(dialog, kMtuField, entry.Mtu.c_str());
  WinSetDlgItemText(dialog, kNetmaskField, entry.Netmask.c_str());
  WinSetDlgItemText(dialog, kBroadcastField, entry.Brdcast.c_str());
  WinSetDlgItemText(dialog, kDestField, entry.Dest.c_str());
  SetSpinValue(dialog, kMetricSpin, ReadDecimal(entry.Metric.view()));
}

// Every slot of the adapter becomes the found slot; the first one in use is
// loaded and ends the scan. Returns whether any slot belongs to the adapter.
bool LookUpEntry(HWND dialog, int adapter) {
  bool any = false;
  for (int slot = 0; slot < kAdapters; ++slot) {
    const InterfaceEntry& entry = ContextOf(dialog).model.Interfaces.Entries[slot];
    if (!BelongsTo(entry, adapter)) continue;
    any = true;
    PendingEdit(dialog).foundSlot = slot;
    if (entry.InUse == 1) {
      LoadEntry(dialog, entry);
      break;
    }
  }
  return any;
}

// Rewrites the adapter's line with its new state word and selects it again.
void MarkLine(HWND dialog, LONG line, const char* stateWord) {
  char text[64];
  ListItemText(dialog, kAdapterList, line, text, sizeof text);
  std::string replaced(text, strnlen(text, kAdapterNameLength));
  replaced += " - ";
  replaced += stateWord;
  ListDelete(dialog, kAdapterList, line);
  ListInsert(dialog, kAdapterList, line, replaced.c_str());
  ListSelect(dialog, kAdapterList, line);
}

void Initialise(HWND dialog) {
  RunContext& context = ContextOf(dialog);
  ConfigModel& model = context.model;
  model.InterfaceCount = 0;
  SetSpinLimits(dialog, kMetricSpin, kMetricMin, kMetricMax);
  SetPending(dialog, false);
  SetEditingEnabled(dialog, false);
  for (ULONG id : {kAddressField, kNetmaskField, kBroadcastField, kDestField}) SetTextLimit(dialog, id, kAddressLimit);
  SetTextLimit(dialog, kMtuField, kMtuLimit);
  for (int adapter = 0; adapter < kAdapters; ++adapter) {
    int slot = FirstSlotOf(model, adapter);
    bool active = false;
    if (slot != kNone) {
      ++model.InterfaceCount;
      const InterfaceEntry& entry = model.Interfaces.Entries[slot];
      active = entry.InUse == 1 && entry.Enable == 1;
    }
    ListInsert(dialog, kAdapterList, LIT_END, AdapterLine(adapter, active ? kActiveWord : kNonActiveWord).c_str());
  }
  ListSelect(dialog, kAdapterList, 0);
  SetMonospacedFont(dialog, kAdapterList);
  CentreDialog(dialog, context.run.OwnerWindow);
}

void Activate(HWND dialog) {
  LONG line = ListSelection(dialog, kAdapterList);
  if (line == LIT_NONE) return;
  int adapter = static_cast<int>(line);
  InterfaceEditState& pending = PendingEdit(dialog);
  MarkLine(dialog, line, kActiveWord);
  if (adapter != pending.editedAdapter) {
    ClearFields(dialog);
    SetSpinLimits(dialog, kMetricSpin, kMetricMin, kMetricMax);
  }
  pending.editedAdapter = adapter;
  SetEditingEnabled(dialog, true);
  SetPending(dialog, true);
  pending.active = 1;
  pending.foundSlot = kNone;
  if (!LookUpEntry(dialog, adapter)) {
    WinSetDlgItemText(dialog, kMtuField, kDefaultMtu);
    SetSpinValue(dialog, kMetricSpin, 0);
  }
}

void Deactivate(HWND dialog) {
  SetPending(dialog, true);
  LONG line = ListSelection(dialog, kAdapterList);
  if (line == LIT_NONE) return;
  int adapter = static_cast<int>(line);
  InterfaceEditState& pending = PendingEdit(dialog);
  MarkLine(dialog, line, kNonActiveWord);
  if (adapter != pending.editedAdapter) ClearFields(dialog);
  pending.editedAdapter = adapter;
  SetEditingEnabled(dialog, false);
  WinShowCursor(WinWindowFromID(dialog, kAddressField), FALSE);
  EnableItem(dialog, kSet, true);
  pending.active = 0;
  pending.foundSlot = kNone;
  LookUpEntry(dialog, adapter);
}

template <std::size_t N>
void ReadField(HWND dialog, ULONG id, BoundedText<N>& text) {
  char buffer[N] = {};
  QueryItemText(dialog, id, buffer, sizeof buffer);
  text = buffer;
}

// An address field: required ones have their own message when empty,
// optional ones are checked only when not empty.
bool AddressFieldRefused(HWND dialog, const BoundedText<20>& text, ULONG emptyMessage) {
  if (text.empty()) {
    if (emptyMessage == 0) return false;
    ShowErrorBox(dialog, emptyMessage);
    return true;
  }
  return AddressCheck(text.view(), dialog) != 0;
}

void Store(HWND dialog) {
  // The fields belong to the adapter of the last Activate or Deactivate; a
  // line selected since then names another adapter, and storing under its
  // number into the earlier adapter's slot would corrupt the table.
  InterfaceEditState& pending = PendingEdit(dialog);
  LONG line = ListSelection(dialog, kAdapterList);
  if (line == LIT_NONE || line != pending.editedAdapter) {
    ShowErrorBox(dialog, kMsgNoSelection, kCaptionEditEntry);
    return;
  }

  InterfaceEntry typed{};
  ReadField(dialog, kAddressField, typed.Address);
  if (AddressFieldRefused(dialog, typed.Address, kMsgNoAddress)) return;
  ReadField(dialog, kNetmaskField, typed.Netmask);
  if (AddressFieldRefused(dialog, typed.Netmask, kMsgNoNetmask)) return;
  ReadField(dialog, kBroadcastField, typed.Brdcast);
  if (AddressFieldRefused(dialog, typed.Brdcast, 0)) return;
  ReadField(dialog, kDestField, typed.Dest);
  if (AddressFieldRefused(dialog, typed.Dest, 0)) return;
  LONG metric = SpinValue(dialog, kMetricSpin);
  if (metric < kMetricMin || metric > kMetricMax) {
    ShowErrorBox(dialog, kMsgBadMetric);
    return;
  }
  ReadField(dialog, kMtuField, typed.Mtu);
  if (!typed.Mtu.empty()) {
    LONG mtu = ReadDecimal(typed.Mtu.view());
    if (mtu < 0 || mtu > kMtuMax) {
      ShowErrorBox(dialog, kMsgBadMtu);
      return;
    }
  }

  ConfigModel& model = ContextOf(dialog).model;
  bool newEntry = pending.foundSlot == kNone;
  int slot = newEntry ? NewEntrySlot(model) : pending.foundSlot;
  if (slot == kNone) return;  // four counted adapters and none of them this one: cannot happen
  InterfaceEntry& entry = model.Interfaces.Entries[slot];
  entry.Interface = std::to_string(line);
  entry.Enable = pending.active;
  for (const OptionBox& box : kOptionBoxes) entry.*box.flag = IsChecked(dialog, box.id) ? 1 : 0;
  entry.Address = typed.Address;
  entry.Netmask = typed.Netmask;
  entry.Brdcast = typed.Brdcast;
  entry.Dest = typed.Dest;
  entry.Mtu = typed.Mtu;
  entry.Metric = std::to_string(metric);
  entry.InUse = 1;
  if (newEntry) ++model.InterfaceCount;
  pending.foundSlot = kNone;
  ShowMessage(dialog, kCaptionEditEntry, kMsgStored, MB_OK | MB_ICONEXCLAMATION);
  SetPending(dialog, false);
}

}  // namespace

MRESULT InterfaceDialogProc(HWND dialog, ULONG message, MPARAM mp1, MPARAM mp2) {
  switch (message) {
    case WM_INITDLG:
      KeepDialogParam(dialog, mp2);
      Initialise(dialog);
      return 0;
    case WM_COMMAND:
      switch (CommandId(mp1)) {
        case kActivate: Activate(dialog); return 0;
        case kDeactivate: Deactivate(dialog); return 0;
        case kSet: Store(dialog); return 0;
        case kOk: WinDismissDlg(dialog, kOk); return 0;
        case kCancel: WinDismissDlg(dialog, kCancel); return 0;
        default: break;
      }
      return 0;
    default: return CloseHelpOrDefault(dialog, message, mp1, mp2, kInterfacePanel);
  }
}
