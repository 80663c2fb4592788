/*
 * Throws RunAborted as soon as a dialog, an event, a message box or a help panel is asked for,
 * with a message that names it by number where it has one.
 */
#include "host/error_frontend.h"

namespace host {

namespace {

// noreturn lets the callers that promise a value end without a return statement.
[[noreturn]] void Refuse(const std::string& what) {
  throw pm::RunAborted(what +
                       " must be shown, but there is no user: give --script FILE, or run "
                       "on a terminal");
}

}  // namespace

void ErrorFrontEnd::DialogOpened(HWND, ULONG dialogId) {
  Refuse("dialog " + std::to_string(dialogId));
}

pm::UserEvent ErrorFrontEnd::NextEvent(HWND, ULONG dialogId) {
  Refuse("dialog " + std::to_string(dialogId));
}

ULONG ErrorFrontEnd::ShowMessageBox(const pm::MessageBoxRequest& request) {
  // Text 12 of dialog 300 gives "a message box (text 12) of dialog 300".
  std::string what = "a message box";
  if (request.textId) what += " (text " + std::to_string(*request.textId) + ")";
  if (request.ownerDialogId != 0) what += " of dialog " + std::to_string(request.ownerDialogId);
  Refuse(what);
}

void ErrorFrontEnd::ShowHelpPanel(const pm::HelpPanelRequest& request) {
  Refuse("help panel " + std::to_string(request.panelId));
}

}  // namespace host
