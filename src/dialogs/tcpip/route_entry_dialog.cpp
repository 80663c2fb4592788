// The route entry dialog in its two variants: add (1300) starts empty with
// type "default" and metric 1, change (1400) shows the route edit record.
#include <string>
#include <string_view>

#include "dialogs/common/decimal_text.h"
#include "dialogs/common/dialog_context.h"
#include "dialogs/common/dialog_controls.h"
#include "dialogs/common/dialog_procedure.h"
#include "dialogs/common/field_checks.h"
#include "dialogs/tcpip/route_dialog.h"
#include "dialogs/tcpip/route_line.h"
#include "run/messages.h"
#include "run/run_state.h"

namespace {

// Holds what differs between the two dialogs, so that one set of functions serves both. Besides
// choosing how the fields start, change decides when the shared record is emptied: on Cancel for a
// change, at the start of Confirm for an add.
struct Variant {
  bool change;
  ULONG typeField, destField, routerField, metricSpin;
  ULONG helpPanel;
};
constexpr Variant kAddVariant{false, 712, 714, 1302, 1311, kRouteAddPanel};
constexpr Variant kChangeVariant{true, 1401, 1403, 1404, 1402, kRouteChangePanel};

// Two characters more than the longest accepted type, "default"; the buffer in Confirm adds one
// for the terminator.
constexpr USHORT kTypeLimit = 9;
constexpr LONG kMetricMin = 0;
constexpr LONG kMetricMax = 15;
constexpr LONG kAddMetric = 1;

constexpr ULONG kMsgNoType = 4898;
constexpr ULONG kMsgBadType = 4899;
constexpr ULONG kMsgNoDest = 4900;
constexpr ULONG kMsgNoRouter = 4901;
constexpr ULONG kMsgDestTooLong = 4970;
constexpr ULONG kMsgRouterTooLong = 4971;

constexpr std::string_view kDefaultType = "default";

// The comparison is exact and case-sensitive, so "Default" or "net " is refused.
bool KnownType(std::string_view type) {
  return type == "default" || type == "net" || type == "subnet" || type == "host";
}

void Initialise(HWND dialog, const Variant& v) {
  SetTextLimit(dialog, v.typeField, kTypeLimit);
  SetTextLimit(dialog, v.destField, kAddressLimit);
  SetTextLimit(dialog, v.routerField, kAddressLimit);
  SetSpinLimits(dialog, v.metricSpin, kMetricMin, kMetricMax);
  if (v.change) {
    const RouteRecord& route = RecordOf<RouteRecord>(dialog);
    WinSetDlgItemText(dialog, v.typeField, route.Type.c_str());
    WinSetDlgItemText(dialog, v.destField, route.Dest.c_str());
    WinSetDlgItemText(dialog, v.routerField, route.Router.c_str());
    SetSpinValue(dialog, v.metricSpin, ReadDecimal(route.Metric.view()));
  } else {
    SetSpinValue(dialog, v.metricSpin, kAddMetric);
    WinSetDlgItemText(dialog, v.typeField, kDefaultType.data());
  }
  CentreDialog(dialog, ContextOf(dialog).run.OwnerWindow);
}

// An address of the route: required, a valid address, and short enough for
// its column of the route list, so that the line reads back as typed.
bool AddressRefused(HWND dialog, std::string_view text, ULONG emptyMessage, std::size_t columnWidth,
                    ULONG tooLongMessage) {
  if (text.empty()) {
    ShowErrorBox(dialog, emptyMessage);
    return true;
  }
  if (AddressCheck(text, dialog) != 0) return true;
  if (text.size() > columnWidth) {
    ShowErrorBox(dialog, tooLongMessage);
    return true;
  }
  return false;
}

void Confirm(HWND dialog, const Variant& v) {
  RouteRecord& record = RecordOf<RouteRecord>(dialog);
  if (!v.change) ClearRouteRecord(record);
  char type[kTypeLimit + 1];
  char dest[kAddressLimit + 1];
  char router[kAddressLimit + 1];
  QueryItemText(dialog, v.typeField, type, sizeof type);
  QueryItemText(dialog, v.destField, dest, sizeof dest);
  QueryItemText(dialog, v.routerField, router, sizeof router);
  LONG metric = SpinValue(dialog, v.metricSpin);

  std::string_view typeText = type;
  if (typeText.empty()) return ShowErrorBox(dialog, kMsgNoType);
  if (!KnownType(typeText)) return ShowErrorBox(dialog, kMsgBadType);
  if (typeText == kDefaultType) {
    WinSetDlgItemText(dialog, v.destField, "");
    dest[0] = '\0';
  } else if (AddressRefused(dialog, dest, kMsgNoDest, kDestColumnWidth, kMsgDestTooLong)) {
    return;
  }
  if (AddressRefused(dialog, router, kMsgNoRouter, kRouterColumnWidth, kMsgRouterTooLong)) return;
  if (metric < kMetricMin || metric > kMetricMax) return ShowErrorBox(dialog, kMsgBadMetric);

  record.Type = typeText;
  record.Dest = dest;
  record.Router = router;
  record.Metric = std::to_string(metric);
  WinDismissDlg(dialog, DID_OK);
}

MRESULT EntryProc(const Variant& v, HWND dialog, ULONG message, MPARAM mp1, MPARAM mp2) {
  switch (message) {
    case WM_INITDLG:
      KeepDialogParam(dialog, mp2);
      Initialise(dialog, v);
      return 0;
    case WM_COMMAND:
      switch (CommandId(mp1)) {
        case DID_OK: Confirm(dialog, v); return 0;
        case DID_CANCEL: WinDismissDlg(dialog, DID_CANCEL); return 0;
        default: break;
      }
      return 0;
    default: return CloseHelpOrDefault(dialog, message, mp1, mp2, v.helpPanel);
  }
}

}  // namespace

MRESULT RouteAddDialogProc(HWND dialog, ULONG message, MPARAM mp1, MPARAM mp2) {
  return EntryProc(kAddVariant, dialog, message, mp1, mp2);
}

MRESULT RouteChangeDialogProc(HWND dialog, ULONG message, MPARAM mp1, MPARAM mp2) {
  return EntryProc(kChangeVariant, dialog, message, mp1, mp2);
}
