/*
 * Lets the user edit the route table as lines of text in a list box. Initialise turns the table's
 * shown entries into lines, the add, change and delete commands work on those lines alone, and
 * Confirm parses them back into the model. Until OK the list is therefore the only copy of the
 * edits, and BuildRouteLine and ReadRouteLine have to agree on the line layout. The last deleted
 * route is the exception: Delete writes it to the run's context at once, so Discard puts back the
 * value saved at opening.
 */
#include "dialogs/tcpip/route_dialog.h"

#include <optional>
#include <string>

#include "config/model.h"
#include "dialogs/common/decimal_text.h"
#include "dialogs/common/dialog_context.h"
#include "dialogs/common/dialog_controls.h"
#include "dialogs/common/dialog_procedure.h"
#include "dialogs/common/field_checks.h"
#include "dialogs/tcpip/route_line.h"
#include "run/messages.h"
#include "run/run_state.h"

namespace {

constexpr ULONG kRouteList = 711;
constexpr ULONG kAdd = 707;
constexpr ULONG kAddAfter = 708;
constexpr ULONG kChange = 710;
constexpr ULONG kDelete = 709;
constexpr ULONG kOk = DID_OK;
constexpr ULONG kCancel = DID_CANCEL;

constexpr ULONG kDeleteCaption = 4070;

void EnableLineCommands(HWND dialog, bool enable) {
  EnableItem(dialog, kAddAfter, enable);
  EnableItem(dialog, kChange, enable);
  EnableItem(dialog, kDelete, enable);
}

RouteRecord LineRoute(HWND dialog, LONG line) {
  // One byte more than a full line, for the terminating null.
  char text[kRouteLineLength + 1];
  ListItemText(dialog, kRouteList, line, text, sizeof text);
  return ReadRouteLine(text);
}

void Initialise(HWND dialog) {
  RunContext& context = ContextOf(dialog);
  EnableLineCommands(dialog, false);
  SetMonospacedFont(dialog, kRouteList);
  ListClear(dialog, kRouteList);
  // Saved before any Delete can overwrite removedRoute; Discard restores it from here.
  context.tcpip.removedAtRouteOpen = context.removedRoute;
  const RouteTable& table = context.model.Routes;
  for (const RouteEntry& slot : table.Entries) {
    // Used slots are packed from the front, so the first free one ends the table.
    if (slot.InUse != 1) break;
    if (slot.Action != 1) continue;  // routes to delete are not shown
    RouteRecord route;
    route.Type = slot.Type.view();
    route.Dest = slot.Dest.view();
    route.Router = slot.Router.view();
    route.Metric = slot.Metric.view();
    ListInsert(dialog, kRouteList, LIT_END, BuildRouteLine(route).text);
    EnableLineCommands(dialog, true);
  }
  ListSelect(dialog, kRouteList, 0);
  CentreDialog(dialog, context.run.OwnerWindow);
}

// The selected line; LIT_NONE, after the message under caption, when none is.
LONG SelectedLine(HWND dialog, ULONG caption) {
  LONG line = ListSelection(dialog, kRouteList);
  if (line == LIT_NONE) ShowErrorBox(dialog, kMsgNoSelection, caption);
  return line;
}

void Add(HWND dialog) {
  LONG line = ListSelection(dialog, kRouteList);
  if (line == LIT_NONE) {
    line = 0;
    ListSelect(dialog, kRouteList, 0);
  }
  const std::optional<RouteRecord> route =
      RunNestedDialog(dialog, RouteAddDialogProc, kRouteAddDialogId, ContextOf(dialog), RouteRecord{});
  if (!route) return;
  ListInsert(dialog, kRouteList, line, BuildRouteLine(*route).text);
  ListSelect(dialog, kRouteList, line);
  EnableLineCommands(dialog, true);
}

void AddAfter(HWND dialog) {
  LONG line = SelectedLine(dialog, kCaptionEditEntry);
  if (line == LIT_NONE) return;
  const std::optional<RouteRecord> route =
      RunNestedDialog(dialog, RouteAddDialogProc, kRouteAddDialogId, ContextOf(dialog), RouteRecord{});
  if (!route) return;
  ListInsert(dialog, kRouteList, line + 1, BuildRouteLine(*route).text);
  // The selection stays on the earlier line, so repeated use puts each newer route directly below
  // it, ahead of those added before.
  ListSelect(dialog, kRouteList, line);
}

void Change(HWND dialog) {
  LONG line = SelectedLine(dialog, kCaptionEditEntry);
  if (line == LIT_NONE) return;
  const std::optional<RouteRecord> route =
      RunNestedDialog(dialog, RouteChangeDialogProc, kRouteChangeDialogId, ContextOf(dialog), LineRoute(dialog, line));
  if (!route) return;
  // Deleting and inserting at the same index keeps the route's place in the order.
  ListDelete(dialog, kRouteList, line);
  ListInsert(dialog, kRouteList, line, BuildRouteLine(*route).text);
  ListSelect(dialog, kRouteList, line);
}

void Delete(HWND dialog) {
  LONG line = SelectedLine(dialog, kDeleteCaption);
  if (line == LIT_NONE) return;
  if (ShowMessage(dialog, kDeleteCaption, kMsgDeleteLine, MB_YESNO | MB_ICONQUESTION) != MBID_YES) return;
  RouteRecord& removed = ContextOf(dialog).removedRoute;
  ClearRouteRecord(removed);
  // The line must be read before ListDelete removes its text. A second deletion replaces the
  // first, so one removed route is remembered.
  removed = LineRoute(dialog, line);
  ListDelete(dialog, kRouteList, line);
  if (ListCount(dialog, kRouteList) == 0) EnableLineCommands(dialog, false);
  ListClearSelection(dialog, kRouteList);
}

// The list becomes the route table: at most its first fifteen lines.
void Confirm(HWND dialog) {
  ConfigModel& model = ContextOf(dialog).model;
  // Frees the old slots first, so a shorter list leaves no stale entries in use: with five used
  // slots and three lines, slots 0 to 2 are refilled and 3 and 4 stay free.
  for (RouteEntry& slot : model.Routes.Entries) {
    if (slot.InUse != 1) break;
    slot.InUse = 0;
  }
  model.RouteCount = 0;
  ListSelect(dialog, kRouteList, 0);
  for (int i = 0; i < kTableSlots; ++i) {
    char text[kRouteLineLength + 1];
    // No text means the end of the list, which keeps the used slots contiguous, as the scans that
    // stop at a free slot require.
    if (ListItemText(dialog, kRouteList, i, text, sizeof text) == 0 || text[0] == '\0') break;
    RouteRecord route = ReadRouteLine(text);
    RouteEntry& slot = model.Routes.Entries[i];
    slot.Type = route.Type.view();
    slot.Dest = route.Dest.view();
    slot.Router = route.Router.view();
    slot.Metric = route.Metric.view();
    slot.Action = 1;
    slot.InUse = 1;
    ++model.RouteCount;
  }
  WinDismissDlg(dialog, kOk);
}

void Discard(HWND dialog) {
  RunContext& context = ContextOf(dialog);
  context.removedRoute = context.tcpip.removedAtRouteOpen;
  WinDismissDlg(dialog, kCancel);
}

}  // namespace

MRESULT RouteDialogProc(HWND dialog, ULONG message, MPARAM mp1, MPARAM mp2) {
  switch (message) {
    case WM_INITDLG:
      // Must precede Initialise, which fetches the run's context through the dialog straight away.
      KeepDialogParam(dialog, mp2);
      Initialise(dialog);
      return 0;
    case WM_COMMAND:
      switch (CommandId(mp1)) {
        case kAdd: Add(dialog); return 0;
        case kAddAfter: AddAfter(dialog); return 0;
        case kChange: Change(dialog); return 0;
        case kDelete: Delete(dialog); return 0;
        case kOk: Confirm(dialog); return 0;
        case kCancel: Discard(dialog); return 0;
        default: break;
      }
      // Unknown commands stop here, because the default dialog procedure would dismiss the dialog
      // on WM_COMMAND.
      return 0;
    default: return CloseHelpOrDefault(dialog, message, mp1, mp2, kRoutePanel);
  }
}
