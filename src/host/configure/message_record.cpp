/*
 * Notes each message box in a list before passing it to the wrapped front end, then fills in the
 * name of the answer that comes back. The caller gets the answer unchanged, so the recording does
 * not alter the run.
 */
#include "host/configure/message_record.h"

namespace host {

namespace {

std::string AnswerName(ULONG answer) {
  switch (answer) {
    case MBID_OK: return "ok";
    case MBID_CANCEL: return "cancel";
    case MBID_YES: return "yes";
    case MBID_NO: return "no";
    default: return std::to_string(answer);
  }
}

}  // namespace

std::string IconName(ULONG style) {
  // The mask drops the style's other bits, so that the switch compares the icon alone.
  constexpr ULONG kIconBits = 0x00F0;
  switch (style & kIconBits) {
    case MB_ICONHAND: return "error";
    case MB_ICONEXCLAMATION: return "warning";
    case MB_ICONASTERISK: return "information";
    case MB_ICONQUESTION: return "question";
    default: return "";
  }
}

ULONG MessageRecordingFrontEnd::ShowMessageBox(const pm::MessageBoxRequest& request) {
  ShownMessage shown{request.ownerDialogId,
                     request.captionId,
                     request.caption,
                     request.textId,
                     request.text,
                     request.style,
                     "",
                     unattended_};
  // A box that ends the run (no answer) is shown all the same: note it first.
  messages_.push_back(shown);
  // If this throws, the entry stays with an empty answer.
  const ULONG answer = inner_.ShowMessageBox(request);
  messages_.back().answer = AnswerName(answer);
  return answer;
}

}  // namespace host
