#include "dialogs/tcpip/tcpip_hub.h"

#include <string>

#include "config/model.h"
#include "dialogs/common/dialog_context.h"
#include "dialogs/common/dialog_controls.h"
#include "dialogs/common/dialog_procedure.h"
#include "dialogs/tcpip/interface_dialog.h"
#include "dialogs/tcpip/name_resolution.h"
#include "dialogs/tcpip/route_dialog.h"
#include "run/environment.h"
#include "run/messages.h"
#include "run/run_state.h"
#include "sysfiles/resolver.h"

namespace {

constexpr ULONG kChooseInterfaces = 305;
constexpr ULONG kChooseRoutes = 302;
constexpr ULONG kChooseNames = 304;
constexpr ULONG kInterfacesStatus = 308;
constexpr ULONG kRoutesStatus = 307;
constexpr ULONG kNamesStatus = 310;
constexpr ULONG kOpen = DID_OK;
constexpr ULONG kCancel = DID_CANCEL;
// Creation parameter of the re-initialisation after a chosen dialog ended.
constexpr MPARAM kReinitialise = 1;

void ShowStatus(HWND dialog, ULONG id, bool configured) {
  const StatusTexts& texts = ContextOf(dialog).run.Texts;
  WinSetDlgItemText(dialog, id, configured ? texts.Configured.c_str() : texts.NotConfigured.c_str());
}

// The status texts and flags; a flag is only ever raised here, the resolver
// flag follows the file.
void RefreshStatus(HWND dialog) {
  RunContext& context = ContextOf(dialog);
  ConfigModel& model = context.model;
  const bool interfaces = FirstInterfaceConfigured(model);
  ShowStatus(dialog, kInterfacesStatus, interfaces);
  if (interfaces) model.InterfacesConfigured = 1;

  const bool routes = FirstRouteConfigured(model);
  ShowStatus(dialog, kRoutesStatus, routes);
  if (routes) model.RoutesConfigured = 1;

  bool resolver = ResolverFilePresent(context.run.ProductDir.view());
  ShowStatus(dialog, kNamesStatus, resolver);
  model.ResolverPresent = resolver ? 1 : 0;
}

void Initialise(HWND dialog, MPARAM creation) {
  RunContext& context = ContextOf(dialog);
  if (creation != kReinitialise) WinAssociateHelpInstance(context.run.HelpInstance, dialog);
  RefreshStatus(dialog);
  USHORT remembered = context.model.Hub.SelectedId;
  ULONG choice = remembered == kChooseRoutes  ? kChooseRoutes
                 : remembered == kChooseNames ? kChooseNames
                                              : kChooseInterfaces;
  WinSendDlgItemMsg(dialog, choice, BM_CLICK, MPVOID, MPVOID);
  CentreDialog(dialog, context.run.OwnerWindow);
}

void Choose(HWND dialog, ULONG id) {
  HubSelection& hub = ContextOf(dialog).model.Hub;
  hub.Interfaces = id == kChooseInterfaces ? 1 : 0;
  hub.Routes = id == kChooseRoutes ? 1 : 0;
  hub.NameResolution = id == kChooseNames ? 1 : 0;
  hub.SelectedId = static_cast<USHORT>(id);
}

void OpenChosen(HWND dialog) {
  RunContext& context = ContextOf(dialog);
  const HubSelection& hub = context.model.Hub;
  const RunState& run = context.run;
  WinShowWindow(dialog, FALSE);
  if (hub.Interfaces == 1) {
    RunDialog(dialog, InterfaceDialogProc, kInterfaceDialogId, context);
  } else if (hub.Routes == 1) {
    RunDialog(dialog, RouteDialogProc, kRouteDialogId, context);
  } else if (hub.NameResolution == 1) {
    char bootDrive[3] = "";
    GetBootDrive(bootDrive);
    EditNameResolution(run.AnchorBlock, run.OwnerWindow, dialog, run.ResourceModule, run.ProductDir.c_str(), bootDrive,
                       run.HelpInstance);
  }
  WinShowWindow(dialog, TRUE);
  WinSendMsg(dialog, WM_INITDLG, MPVOID, kReinitialise);
}

void Leave(HWND dialog, ULONG result) {
  ContextOf(dialog).model.Hub = HubSelection{};
  WinDismissDlg(dialog, result);
}

}  // namespace

MRESULT TcpipHubProc(HWND dialog, ULONG message, MPARAM mp1, MPARAM mp2) {
  switch (message) {
    case WM_INITDLG:
      KeepDialogParam(dialog, mp2);
      Initialise(dialog, mp2);
      return 0;
    case WM_CONTROL: {
      ULONG id = CommandId(mp1);
      if (id == kChooseInterfaces || id == kChooseRoutes || id == kChooseNames) {
        Choose(dialog, id);
      }
      return 0;
    }
    case WM_COMMAND:
      switch (CommandId(mp1)) {
        case kOpen: OpenChosen(dialog); return 0;
        case kCancel: Leave(dialog, kCancel); return 0;
        case kHubDone: Leave(dialog, kHubDone); return 0;
        default: break;
      }
      return 0;
    default: return CloseHelpOrDefault(dialog, message, mp1, mp2, kTcpipHubPanel);
  }
}
