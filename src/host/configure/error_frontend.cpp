#include "host/configure/error_frontend.h"

#include "host/report/code_page_text.h"
#include "platform/pm/window_system.h"

namespace host {

namespace {

[[noreturn]] void Refuse(const std::string& what) {
  throw pm::RunAborted(what +
                       " must be shown, but there is no user: give --script FILE, or run "
                       "on a terminal");
}

// A box's text may run over several lines; the error stream gets one, in
// UTF-8 as the person's terminal reads it.
std::string OneLine(std::string text) {
  for (char& c : text) {
    if (c == '\n' || c == '\r' || c == '\t') c = ' ';
  }
  return text;
}

}  // namespace

void ErrorFrontEnd::DialogOpened(HWND, ULONG dialogId) {
  Refuse("dialog " + std::to_string(dialogId));
}

pm::UserEvent ErrorFrontEnd::NextEvent(HWND, ULONG dialogId) {
  Refuse("dialog " + std::to_string(dialogId));
}

ULONG ErrorFrontEnd::ShowMessageBox(const pm::MessageBoxRequest& request) {
  if (pm::MessageBoxAnswers(request.style) == std::vector<ULONG>{MBID_OK}) {
    err_ << "kade: message " << (request.textId ? std::to_string(*request.textId) : std::string("-")) << ": "
         << OneLine(MachineTextToUtf8(request.text)) << std::endl;
    if (transcript_) {
      transcript_->Message(request.ownerDialogId, request.captionId, request.caption, request.textId, request.text,
                           "ok");
    }
    return MBID_OK;
  }
  std::string what = "a message box";
  if (request.textId) what += " (text " + std::to_string(*request.textId) + ")";
  if (request.ownerDialogId != 0) what += " of dialog " + std::to_string(request.ownerDialogId);
  Refuse(what);
}

void ErrorFrontEnd::ShowHelpPanel(const pm::HelpPanelRequest& request) {
  Refuse("help panel " + std::to_string(request.panelId));
}

}  // namespace host
