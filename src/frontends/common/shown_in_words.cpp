/*
 * Describes a dialog or message box in UTF-8 words for use in messages, adding just the parts that
 * are known.
 */
#include "frontends/common/shown_in_words.h"

#include "platform/nls/nls.h"
#include "platform/pm/pmwin.h"

namespace frontends {

namespace {

// A box's text may run over several lines; a message has one.
std::string OneLine(std::string text) {
  for (char& c : text) {
    if (c == '\n' || c == '\r' || c == '\t') c = ' ';
  }
  return text;
}

}  // namespace

std::string DialogInWords(HWND dialog, ULONG dialogId) {
  const std::string id = "dialog " + std::to_string(dialogId);
  char title[256] = {};
  // Without a window or a title the number alone has to do; a title longer than the buffer is cut.
  if (dialog == NULLHANDLE || WinQueryWindowText(dialog, sizeof title, title) <= 0) return id;
  return "\"" + nls::ToUtf8(title) + "\" (" + id + ")";
}

std::string MessageBoxInWords(const pm::MessageBoxRequest& request) {
  std::string what = "the message box";
  // With all parts present the result reads: the message box "Save now?" (text 12) of "Setup"
  // (dialog 200).
  if (!request.text.empty()) what += " \"" + OneLine(nls::ToUtf8(request.text)) + "\"";
  if (request.textId) what += " (text " + std::to_string(*request.textId) + ")";
  if (request.ownerDialogId != 0) what += " of " + DialogInWords(request.owner, request.ownerDialogId);
  return what;
}

}  // namespace frontends
