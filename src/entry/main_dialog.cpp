#include "entry/main_dialog.h"

#include "abi/module_interface.h"
#include "config/config_file.h"
#include "config/model.h"
#include "dialogs/common/dialog_context.h"
#include "dialogs/common/dialog_controls.h"
#include "dialogs/common/dialog_procedure.h"
#include "dialogs/netbios/address_hub.h"
#include "dialogs/netbios/dialog_ids.h"
#include "dialogs/tcpip/tcpip_hub.h"
#include "entry/entry_ids.h"
#include "entry/save_sequence.h"
#include "run/environment.h"
#include "run/file_paths.h"
#include "run/messages.h"
#include "run/run_state.h"

using namespace entry_ids;

namespace {

// The pending text while TCP/IP is expected, else the not-configured text.
const BoundedText<60>& TcpipOffText(const RunState& run) {
  return run.TcpipExpected == 1 ? run.Texts.Pending : run.Texts.NotConfigured;
}

// The id of the selected choice, 0 when none is selected.
ULONG SelectedChoice(const ConfigModel& model) {
  const MainSelection& s = model.Main;
  if (s.HandOffA == 1) return kChoiceHandOffA;
  if (s.HandOffB == 1) return kChoiceHandOffB;
  if (s.Tcpip == 1) return kChoiceTcpip;
  if (s.Netbios == 1) return kChoiceNetbios;
  if (s.Addressing == 1) return kChoiceAddressing;
  return 0;
}

void InitialiseWithTransports(HWND dialog, USHORT mode) {
  RunState& run = ContextOf(dialog).run;
  ConfigModel& model = ContextOf(dialog).model;
  if (model.Control.INETAccess == 1 && run.TcpipAvailable == 1) {
    SetItemText(dialog, kStatusTcpip, run.Texts.Configured.view());
  } else if (run.TcpipExpected == 1) {
    // Pending: the file's TCP/IP settings are kept and the choice stays
    // open, so continuing says TCP/IP is not available (4931) and saving
    // asks first, instead of losing the interfaces and routes unasked.
    SetItemText(dialog, kStatusTcpip, run.Texts.Pending.view());
  } else {
    // Whatever the file said, TCP/IP is off while it is not available.
    SetItemText(dialog, kStatusTcpip, run.Texts.NotConfigured.view());
    model.Control.INETAccess = 0;
    if (run.TcpipAvailable == 0) EnableItem(dialog, kChoiceTcpip, false);
  }

  if (model.Control.NETBIOSAccess == 1) {
    SetItemText(dialog, kStatusNetbios, run.Texts.Configured.view());
    EnableItem(dialog, kChoiceAddressing, true);
  } else {
    SetItemText(dialog, kStatusNetbios, run.Texts.NotConfigured.view());
  }

  const bool addressing =
      mode == module_abi::kModeResume ? model.AddressingActive == 1 : model.Netbios.ProtocolList.Entries[0].InUse == 1;
  SetItemText(dialog, kStatusAddressing, (addressing ? run.Texts.Configured : run.Texts.NotConfigured).view());
}

void InitialiseWithoutTransports(HWND dialog) {
  RunState& run = ContextOf(dialog).run;
  ConfigModel& model = ContextOf(dialog).model;
  if (LocateTcpipProduct(ContextOf(dialog).drives, run.TcpipProductDrive, run.TcpipProductDir) == 1 &&
      TcpipSetupPresent(ContextOf(dialog).drives) == 1) {
    run.TcpipProductUsable = 1;
    if (model.Control.LocalIPC != 0) run.LocalStartFlag = 1;
    EnableItem(dialog, kChoiceTcpip, true);
    run.TcpipAvailable = 1;
    SetItemText(dialog, kStatusTcpip,
                (model.Control.INETAccess != 0 ? run.Texts.Configured : TcpipOffText(run)).view());
  } else {
    EnableItem(dialog, kChoiceTcpip, false);
    run.TcpipAvailable = 0;
    SetItemText(dialog, kStatusTcpip, TcpipOffText(run).view());
  }
  EnableItem(dialog, kChoiceNetbios, false);
  run.NetbiosAvailable = 0;
  SetItemText(dialog, kStatusNetbios, run.Texts.NotConfigured.view());
  SetItemText(dialog, kStatusAddressing, run.Texts.NotConfigured.view());
  EnableItem(dialog, kChoiceAddressing, false);
  model.Control.NETBIOSAccess = 0;
  model.AddressingActive = 0;
  model.Netbios = NetbiosPart{};
}

MRESULT Initialise(HWND dialog, MPARAM mp2) {
  RunState& run = ContextOf(dialog).run;
  const auto* param = static_cast<const DialogParam*>(PVOIDFROMMP(mp2));
  const auto* modeArgument = param != nullptr ? static_cast<const USHORT*>(param->record) : nullptr;
  const USHORT mode = modeArgument != nullptr ? *modeArgument : 0;

  CentreDialog(dialog, run.OwnerWindow);
  EnableItem(dialog, kChoiceAddressing, false);
  if (run.Item212Configured != 1) SetItemText(dialog, kStatusItem212, run.Texts.NotConfigured.view());
  if (mode != module_abi::kModeResume) {
    run.ReaderResult = ReadConfigFile(Below(run.ProductDir.view(), kConfigFile), ContextOf(dialog).model);
    ContextOf(dialog).model.Control.LocalIPC = 1;
  }
  if (run.NetbiosAvailable == 1 || run.TcpipAvailable == 1) {
    InitialiseWithTransports(dialog, mode);
  } else {
    InitialiseWithoutTransports(dialog);
  }
  WinSetFocus(HWND_DESKTOP, dialog);
  return 0;
}

void Select(HWND dialog, ULONG id) {
  ConfigModel& model = ContextOf(dialog).model;
  MainSelection& s = model.Main;
  s = MainSelection{};
  bool removable = false;
  switch (id) {
    case kChoiceHandOffA: s.HandOffA = 1; break;
    case kChoiceHandOffB: s.HandOffB = 1; break;
    case kChoiceTcpip:
      s.Tcpip = 1;
      removable = model.Control.INETAccess != 0;
      break;
    case kChoiceNetbios:
      s.Netbios = 1;
      removable = model.Control.NETBIOSAccess != 0;
      break;
    case kChoiceAddressing:
      s.Addressing = 1;
      removable = model.AddressingActive != 0;
      break;
    default: break;
  }
  EnableItem(dialog, kButtonRemove, removable);
}

void HandOff(HWND dialog, ULONG message, MPARAM mp1, MPARAM mp2) {
  WinDismissDlg(dialog, message);
  WinPostMsg(WinQueryWindow(ContextOf(dialog).run.OwnerWindow, QW_BOTTOM), message, mp1, mp2);
}

void ContinueWithTcpip(HWND dialog) {
  RunState& run = ContextOf(dialog).run;
  ConfigModel& model = ContextOf(dialog).model;
  if (run.TcpipAvailable == 0) {
    ShowErrorBox(dialog, kTextTcpipUnavailable);
    SetItemText(dialog, kStatusTcpip, run.Texts.NotConfigured.view());
    EnableItem(dialog, kChoiceTcpip, false);
    ClickItem(dialog, kChoiceHandOffA);
  } else {
    run.SettingsTouched = 1;
    if (LocateTcpipProduct(ContextOf(dialog).drives, run.TcpipProductDrive, run.TcpipProductDir) == 1) {
      if (TcpipSetupPresent(ContextOf(dialog).drives) == 1) {
        model.Control.INETAccess = 1;
        SetItemText(dialog, kStatusTcpip, run.Texts.Configured.view());
      } else {
        ShowErrorBox(dialog, kTextProductWithoutSetup);
      }
    } else {
      RunTcpipStep(ContextOf(dialog), dialog, true);
      if (UpdateTcpipConfiguredFlags(ContextOf(dialog).model)) {
        SetItemText(dialog, kStatusTcpip, run.Texts.Configured.view());
        model.Control.INETAccess = 1;
      } else {
        SetItemText(dialog, kStatusTcpip, TcpipOffText(run).view());
        model.Control.INETAccess = 0;
      }
    }
    ClickItem(dialog, kChoiceTcpip);
  }
  run.ExitCode = 0;
}

void ContinueWithNetbios(HWND dialog) {
  RunState& run = ContextOf(dialog).run;
  if (run.NetbiosAvailable == 0) {
    ShowErrorBox(dialog, kTextNetbiosUnavailable);
    EnableItem(dialog, kChoiceNetbios, false);
    EnableItem(dialog, kChoiceAddressing, false);
    ClickItem(dialog, kChoiceHandOffA);
  } else {
    run.SettingsTouched = 1;
    ContextOf(dialog).model.Control.NETBIOSAccess = 1;
    SetItemText(dialog, kStatusNetbios, run.Texts.Configured.view());
    EnableItem(dialog, kChoiceAddressing, true);
    EnableItem(dialog, kButtonRemove, true);
    ClickItem(dialog, kChoiceNetbios);
  }
  run.ExitCode = 0;
}

void ContinueWithAddressing(HWND dialog) {
  RunState& run = ContextOf(dialog).run;
  ConfigModel& model = ContextOf(dialog).model;
  model.Main.Addressing = 1;
  run.SettingsTouched = 1;
  WinShowWindow(dialog, FALSE);
  ULONG result = RunDialog(dialog, AddressHubProc, kAddressHubDialog, ContextOf(dialog));
  if (result == kHubDone) {
    const bool listed = model.Netbios.ProtocolList.Entries[0].InUse == 1;
    SetItemText(dialog, kStatusAddressing, (listed ? run.Texts.Configured : run.Texts.NotConfigured).view());
    EnableItem(dialog, kButtonRemove, listed);
    model.AddressingActive = listed ? 1 : 0;
  }
  WinShowWindow(dialog, TRUE);
  ClickItem(dialog, kChoiceAddressing);
}

void Continue(HWND dialog) {
  RunState& run = ContextOf(dialog).run;
  run.ExitCode = module_abi::kResultHandedOff;
  const MainSelection& s = ContextOf(dialog).model.Main;
  if (s.HandOffA == 1) return HandOff(dialog, module_abi::kHandOffA, MPFROMSHORT(0), MPFROMSHORT(2));
  if (s.HandOffB == 1) return HandOff(dialog, module_abi::kHandOffB, MPFROMSHORT(0), MPFROMSHORT(0));
  if (run.ReaderResult > 0) {
    ShowErrorBox(dialog, kTextFileInconsistent);
    WinDismissDlg(dialog, DID_CANCEL);
    run.ExitCode = 0;
    return;
  }
  if (s.Tcpip == 1) return ContinueWithTcpip(dialog);
  if (s.Netbios == 1) return ContinueWithNetbios(dialog);
  ContinueWithAddressing(dialog);
}

bool Confirmed(HWND dialog, ULONG caption, ULONG text) {
  return ShowMessage(dialog, caption, text, MB_YESNO | MB_ICONQUESTION) == MBID_YES;
}

void Remove(HWND dialog) {
  RunState& run = ContextOf(dialog).run;
  ConfigModel& model = ContextOf(dialog).model;
  run.ExitCode = kButtonRemove;
  if (run.ReaderResult > 0) {
    ShowErrorBox(dialog, kTextFileInconsistent);
    run.ExitCode = 0;
    return;
  }
  run.SettingsTouched = 1;
  const ULONG selected = SelectedChoice(model);
  switch (selected) {
    case kChoiceTcpip:
      if (Confirmed(dialog, kCaptionRemoveTcpip, kTextRemoveTcpip)) {
        model.Control.INETAccess = 0;
        SetItemText(dialog, kStatusTcpip, TcpipOffText(run).view());
        EnableItem(dialog, kButtonRemove, false);
      }
      break;
    case kChoiceNetbios:
      if (Confirmed(dialog, kCaptionRemoveNetbios, kTextRemoveNetbios)) {
        model.Control.NETBIOSAccess = 0;
        SetItemText(dialog, kStatusNetbios, run.Texts.NotConfigured.view());
        EnableItem(dialog, kButtonRemove, false);
        EnableItem(dialog, kChoiceAddressing, false);
        if (model.AddressingActive == 1) {
          SetItemText(dialog, kStatusAddressing, run.Texts.NotConfigured.view());
          model.AddressingActive = 0;
        }
      }
      break;
    case kChoiceAddressing:
      // The address tables stay in the model; they are only no longer written.
      if (Confirmed(dialog, kCaptionRemoveAddressing, kTextRemoveAddressing)) {
        SetItemText(dialog, kStatusAddressing, run.Texts.NotConfigured.view());
        EnableItem(dialog, kButtonRemove, false);
        model.AddressingActive = 0;
      }
      break;
    default: break;
  }
  if (selected != 0) ClickItem(dialog, selected);
  run.ExitCode = 0;
}

void Cancel(HWND dialog) {
  RunState& run = ContextOf(dialog).run;
  run.ExitCode = DID_CANCEL;
  run.SettingsTouched = 0;
  run.TcpipProductUsable = 0;
  run.StartFileMode = 0;
  WinDismissDlg(dialog, 0);
}

bool IsChoice(ULONG id) {
  return id == kChoiceHandOffA || id == kChoiceHandOffB || id == kChoiceTcpip || id == kChoiceNetbios ||
         id == kChoiceAddressing;
}

}  // namespace

void RunTcpipStep(RunContext& context, HWND window, bool hideWindow) {
  RunState& run = context.run;
  if (LocateTcpipProduct(context.drives, run.TcpipProductDrive, run.TcpipProductDir) == 1) {
    IntegrateTcpipProduct(context);
  } else {
    if (hideWindow) WinShowWindow(window, FALSE);
    RunDialog(window, TcpipHubProc, kTcpipHubDialogId, context);
  }
  WinShowWindow(window, TRUE);
}

MRESULT MainDialogProc(HWND dialog, ULONG message, MPARAM mp1, MPARAM mp2) {
  switch (message) {
    case WM_INITDLG: KeepDialogParam(dialog, mp2); return Initialise(dialog, mp2);
    case WM_CONTROL:
      if (IsChoice(CommandId(mp1))) Select(dialog, CommandId(mp1));
      return 0;
    case WM_COMMAND:
      switch (CommandId(mp1)) {
        case kButtonContinue: Continue(dialog); break;
        case kButtonOk:
          ContextOf(dialog).run.ExitCode = kButtonOk;
          SaveConfiguration(ContextOf(dialog), dialog, 1);
          break;
        case kButtonCancel: Cancel(dialog); break;
        case kButtonRemove: Remove(dialog); break;
        default: break;
      }
      return 0;
    case WM_CLOSE:
      // Closing the main dialog is not its Cancel: it ends the run at once.
      ContextOf(dialog).run.ExitCode = 41;
      WinDismissDlg(dialog, 0);
      return 0;
    default: return CloseHelpOrDefault(dialog, message, mp1, mp2, kMainDialogPanel);
  }
}
