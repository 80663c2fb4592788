#include "entry/main_dialog.h"

#include "config/config_file.h"
#include "config/model.h"
#include "dialogs/netbios/address_hub.h"
#include "dialogs/tcpip/tcpip_hub.h"
#include "entry/entry_ids.h"
#include "entry/save_sequence.h"
#include "run/environment.h"
#include "run/file_paths.h"
#include "run/messages.h"
#include "run/run_state.h"

using namespace entry_ids;

namespace {

constexpr USHORT kResumeMode = 2;

void SetText(HWND dialog, ULONG id, const BoundedText<60>& text) {
  WinSetDlgItemText(dialog, id, text.c_str());
}

void Enable(HWND dialog, ULONG id, bool enable) {
  WinEnableWindow(WinWindowFromID(dialog, id), enable ? TRUE : FALSE);
}

void Click(HWND dialog, ULONG id) { WinSendDlgItemMsg(dialog, id, BM_CLICK, MPVOID, MPVOID); }

// The pending text while TCP/IP is expected, else the not-configured text.
const BoundedText<60>& TcpipOffText() {
  const RunState& run = Run();
  return run.TcpipExpected == 1 ? run.Texts.Pending : run.Texts.NotConfigured;
}

// The id of the selected choice, 0 when none is selected.
ULONG SelectedChoice() {
  const MainSelection& s = Model().Main;
  if (s.HandOffA == 1) return kChoiceHandOffA;
  if (s.HandOffB == 1) return kChoiceHandOffB;
  if (s.Tcpip == 1) return kChoiceTcpip;
  if (s.Netbios == 1) return kChoiceNetbios;
  if (s.Addressing == 1) return kChoiceAddressing;
  return 0;
}

void UpdateTcpipStatusFlags() {
  ConfigModel& model = Model();
  const InterfaceEntry& interface0 = model.Interfaces.Entries[0];
  const RouteEntry& route0 = model.Routes.Entries[0];
  model.InterfacesConfigured = (interface0.InUse == 1 && !interface0.Interface.empty()) ? 1 : 0;
  model.RoutesConfigured = (route0.InUse == 1 && !route0.Type.empty()) ? 1 : 0;
}

bool TcpipSomethingConfigured() {
  const ConfigModel& model = Model();
  return model.InterfacesConfigured == 1 || model.RoutesConfigured == 1 ||
         model.ResolverPresent == 1;
}

void InitialiseWithTransports(HWND dialog, USHORT mode) {
  RunState& run = Run();
  ConfigModel& model = Model();
  if (model.Control.INETAccess == 1 && run.TcpipAvailable == 1) {
    SetText(dialog, kStatusTcpip, run.Texts.Configured);
  } else if (run.TcpipExpected == 1) {
    // Pending: the file's TCP/IP settings are kept and the choice stays
    // open, so continuing says TCP/IP is not available (4931) and saving
    // asks first, instead of losing the interfaces and routes unasked.
    SetText(dialog, kStatusTcpip, run.Texts.Pending);
  } else {
    // Whatever the file said, TCP/IP is off while it is not available.
    SetText(dialog, kStatusTcpip, run.Texts.NotConfigured);
    model.Control.INETAccess = 0;
    if (run.TcpipAvailable == 0) Enable(dialog, kChoiceTcpip, false);
  }

  if (model.Control.NETBIOSAccess == 1) {
    SetText(dialog, kStatusNetbios, run.Texts.Configured);
    Enable(dialog, kChoiceAddressing, true);
  } else {
    SetText(dialog, kStatusNetbios, run.Texts.NotConfigured);
  }

  const bool addressing = mode == kResumeMode
                              ? model.AddressingActive == 1
                              : model.Netbios.ProtocolList.Entries[0].InUse == 1;
  SetText(dialog, kStatusAddressing, addressing ? run.Texts.Configured : run.Texts.NotConfigured);
}

void InitialiseWithoutTransports(HWND dialog) {
  RunState& run = Run();
  ConfigModel& model = Model();
  if (LocateTcpipProduct(run.TcpipProductDrive, run.TcpipProductDir) == 1 &&
      TcpipSetupPresent() == 1) {
    run.TcpipProductUsable = 1;
    if (model.Control.LocalIPC != 0) run.LocalStartFlag = 1;
    Enable(dialog, kChoiceTcpip, true);
    run.TcpipAvailable = 1;
    SetText(dialog, kStatusTcpip,
            model.Control.INETAccess != 0 ? run.Texts.Configured : TcpipOffText());
  } else {
    Enable(dialog, kChoiceTcpip, false);
    run.TcpipAvailable = 0;
    SetText(dialog, kStatusTcpip, TcpipOffText());
  }
  Enable(dialog, kChoiceNetbios, false);
  run.NetbiosAvailable = 0;
  SetText(dialog, kStatusNetbios, run.Texts.NotConfigured);
  SetText(dialog, kStatusAddressing, run.Texts.NotConfigured);
  Enable(dialog, kChoiceAddressing, false);
  model.Control.NETBIOSAccess = 0;
  model.AddressingActive = 0;
  ClearNetbiosPart();
}

MRESULT Initialise(HWND dialog, MPARAM mp2) {
  RunState& run = Run();
  const auto* modeArgument = static_cast<const USHORT*>(PVOIDFROMMP(mp2));
  const USHORT mode = modeArgument != nullptr ? *modeArgument : 0;

  CentreDialog(dialog, run.OwnerWindow);
  Enable(dialog, kChoiceAddressing, false);
  if (run.Item212Configured != 1) SetText(dialog, kStatusItem212, run.Texts.NotConfigured);
  if (mode != kResumeMode) {
    run.ReaderResult = ReadConfigFile(Below(run.ProductDir.view(), kConfigFile));
    Model().Control.LocalIPC = 1;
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
  ConfigModel& model = Model();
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
  Enable(dialog, kButtonRemove, removable);
}

void HandOff(HWND dialog, ULONG message, MPARAM mp1, MPARAM mp2) {
  WinDismissDlg(dialog, message);
  WinPostMsg(WinQueryWindow(Run().OwnerWindow, QW_BOTTOM), message, mp1, mp2);
}

void ContinueWithTcpip(HWND dialog) {
  RunState& run = Run();
  ConfigModel& model = Model();
  if (run.TcpipAvailable == 0) {
    ShowErrorBox(dialog, kTextTcpipUnavailable);
    SetText(dialog, kStatusTcpip, run.Texts.NotConfigured);
    Enable(dialog, kChoiceTcpip, false);
    Click(dialog, kChoiceHandOffA);
  } else {
    run.SettingsTouched = 1;
    if (LocateTcpipProduct(run.TcpipProductDrive, run.TcpipProductDir) == 1) {
      if (TcpipSetupPresent() == 1) {
        model.Control.INETAccess = 1;
        SetText(dialog, kStatusTcpip, run.Texts.Configured);
      } else {
        ShowErrorBox(dialog, kTextProductWithoutSetup);
      }
    } else {
      RunTcpipStep(dialog, true);
      UpdateTcpipStatusFlags();
      if (TcpipSomethingConfigured()) {
        SetText(dialog, kStatusTcpip, run.Texts.Configured);
        model.Control.INETAccess = 1;
      } else {
        SetText(dialog, kStatusTcpip, TcpipOffText());
        model.Control.INETAccess = 0;
      }
    }
    Click(dialog, kChoiceTcpip);
  }
  run.ExitCode = 0;
}

void ContinueWithNetbios(HWND dialog) {
  RunState& run = Run();
  if (run.NetbiosAvailable == 0) {
    ShowErrorBox(dialog, kTextNetbiosUnavailable);
    Enable(dialog, kChoiceNetbios, false);
    Enable(dialog, kChoiceAddressing, false);
    Click(dialog, kChoiceHandOffA);
  } else {
    run.SettingsTouched = 1;
    Model().Control.NETBIOSAccess = 1;
    SetText(dialog, kStatusNetbios, run.Texts.Configured);
    Enable(dialog, kChoiceAddressing, true);
    Enable(dialog, kButtonRemove, true);
    Click(dialog, kChoiceNetbios);
  }
  run.ExitCode = 0;
}

void ContinueWithAddressing(HWND dialog) {
  RunState& run = Run();
  ConfigModel& model = Model();
  model.Main.Addressing = 1;
  run.SettingsTouched = 1;
  WinShowWindow(dialog, FALSE);
  ULONG result = WinDlgBox(HWND_DESKTOP, dialog, AddressHubProc, run.ResourceModule,
                           kAddressHubDialog, nullptr);
  if (result == kAddressHubOk) {
    const bool listed = model.Netbios.ProtocolList.Entries[0].InUse == 1;
    SetText(dialog, kStatusAddressing, listed ? run.Texts.Configured : run.Texts.NotConfigured);
    Enable(dialog, kButtonRemove, listed);
    model.AddressingActive = listed ? 1 : 0;
  }
  WinShowWindow(dialog, TRUE);
  Click(dialog, kChoiceAddressing);
}

void Continue(HWND dialog) {
  RunState& run = Run();
  run.ExitCode = kExitHandedOff;
  const MainSelection& s = Model().Main;
  if (s.HandOffA == 1) return HandOff(dialog, kHandOffA, MPFROMSHORT(0), MPFROMSHORT(2));
  if (s.HandOffB == 1) return HandOff(dialog, kHandOffB, MPFROMSHORT(0), MPFROMSHORT(0));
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
  RunState& run = Run();
  ConfigModel& model = Model();
  run.ExitCode = kButtonRemove;
  if (run.ReaderResult > 0) {
    ShowErrorBox(dialog, kTextFileInconsistent);
    run.ExitCode = 0;
    return;
  }
  run.SettingsTouched = 1;
  const ULONG selected = SelectedChoice();
  switch (selected) {
    case kChoiceTcpip:
      if (Confirmed(dialog, kCaptionRemoveTcpip, kTextRemoveTcpip)) {
        model.Control.INETAccess = 0;
        SetText(dialog, kStatusTcpip, TcpipOffText());
        Enable(dialog, kButtonRemove, false);
      }
      break;
    case kChoiceNetbios:
      if (Confirmed(dialog, kCaptionRemoveNetbios, kTextRemoveNetbios)) {
        model.Control.NETBIOSAccess = 0;
        SetText(dialog, kStatusNetbios, run.Texts.NotConfigured);
        Enable(dialog, kButtonRemove, false);
        Enable(dialog, kChoiceAddressing, false);
        if (model.AddressingActive == 1) {
          SetText(dialog, kStatusAddressing, run.Texts.NotConfigured);
          model.AddressingActive = 0;
        }
      }
      break;
    case kChoiceAddressing:
      // The address tables stay in the model; they are only no longer written.
      if (Confirmed(dialog, kCaptionRemoveAddressing, kTextRemoveAddressing)) {
        SetText(dialog, kStatusAddressing, run.Texts.NotConfigured);
        Enable(dialog, kButtonRemove, false);
        model.AddressingActive = 0;
      }
      break;
    default: break;
  }
  if (selected != 0) Click(dialog, selected);
  run.ExitCode = 0;
}

void Cancel(HWND dialog) {
  RunState& run = Run();
  run.ExitCode = DID_CANCEL;
  run.SettingsTouched = 0;
  run.TcpipProductUsable = 0;
  run.StartFileMode = 0;
  WinDismissDlg(dialog, 0);
}

bool IsChoice(ULONG id) {
  return id == kChoiceHandOffA || id == kChoiceHandOffB || id == kChoiceTcpip ||
         id == kChoiceNetbios || id == kChoiceAddressing;
}

}  // namespace

void RunTcpipStep(HWND window, bool hideWindow) {
  RunState& run = Run();
  if (LocateTcpipProduct(run.TcpipProductDrive, run.TcpipProductDir) == 1) {
    IntegrateTcpipProduct();
  } else {
    if (hideWindow) WinShowWindow(window, FALSE);
    WinDlgBox(HWND_DESKTOP, window, TcpipHubProc, run.ResourceModule, kTcpipHubDialog, nullptr);
  }
  WinShowWindow(window, TRUE);
}

MRESULT MainDialogProc(HWND dialog, ULONG message, MPARAM mp1, MPARAM mp2) {
  switch (message) {
    case WM_INITDLG:
      return Initialise(dialog, mp2);
    case WM_CONTROL:
      if (IsChoice(SHORT1FROMMP(mp1))) Select(dialog, SHORT1FROMMP(mp1));
      return 0;
    case WM_COMMAND:
      switch (SHORT1FROMMP(mp1)) {
        case kButtonContinue: Continue(dialog); break;
        case kButtonOk:
          Run().ExitCode = kButtonOk;
          SaveConfiguration(dialog, 1);
          break;
        case kButtonCancel: Cancel(dialog); break;
        case kButtonRemove: Remove(dialog); break;
        default: break;
      }
      return 0;
    case WM_HELP:
      DisplayHelp(kMainDialogPanel);
      return 0;
    case WM_CLOSE:
      Run().ExitCode = 41;
      WinDismissDlg(dialog, 0);
      return 0;
    default:
      return WinDefDlgProc(dialog, message, mp1, mp2);
  }
}
