/*
 * Turns each request to show something into either a printed line or an exception. A box with OK
 * alone is printed, noted in the transcript and answered; dialogs, help and other boxes throw
 * NoUser, whose text names what was to be shown and whose dialog id lets the catcher add an
 * explanation.
 */
#include "host/configure/error_frontend.h"

#include "frontends/common/shown_in_words.h"
#include "host/report/code_page_text.h"
#include "platform/pm/pmwin.h"
#include "platform/pm/window_system.h"

namespace host {

namespace {

// Being [[noreturn]] lets callers that owe a value, such as NextEvent, end in this call without a
// return.
[[noreturn]] void Refuse(const std::string& what, ULONG dialogId) {
  throw NoUser(what + " must be shown, but there is no user: give --script FILE, or run on a terminal", dialogId);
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

NoUser::NoUser(const std::string& what, ULONG dialogId) : pm::RunAborted(what), dialogId_(dialogId) {}
NoUser::~NoUser() = default;

void ErrorFrontEnd::DialogOpened(HWND dialog, ULONG dialogId) {
  Refuse(frontends::DialogInWords(dialog, dialogId), dialogId);
}

pm::UserEvent ErrorFrontEnd::NextEvent(HWND dialog, ULONG dialogId) {
  Refuse(frontends::DialogInWords(dialog, dialogId), dialogId);
}

ULONG ErrorFrontEnd::ShowMessageBox(const pm::MessageBoxRequest& request) {
  // The whole list of answers is compared, so a box with OK and Cancel does not match and is
  // refused.
  if (pm::MessageBoxAnswers(request.style) == std::vector<ULONG>{MBID_OK}) {
    err_ << "kade: message " << (request.textId ? std::to_string(*request.textId) : std::string("-")) << ": "
         << OneLine(MachineTextToUtf8(request.text)) << std::endl;
    // The transcript is handed the text unconverted and with its line breaks; the single UTF-8
    // line is for the error stream.
    if (transcript_) {
      transcript_->Message(request.ownerDialogId, request.captionId, request.caption, request.textId, request.text,
                           "ok");
    }
    return MBID_OK;
  }
  Refuse(frontends::MessageBoxInWords(request), request.ownerDialogId);
}

void ErrorFrontEnd::ShowHelpPanel(const pm::HelpPanelRequest& request) {
  std::string what = request.found ? "the help \"" + MachineTextToUtf8(request.title) + "\" (panel " +
                                         std::to_string(request.panelId) + ")"
                                   : "help panel " + std::to_string(request.panelId);
  Refuse(what, request.dialogId);
}

}  // namespace host
