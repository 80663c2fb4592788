// The front end of a run that has no user: no script and no terminal. A
// batch run that shows nothing never asks it. A message box whose only
// button is OK tells, and needs no one to decide: it is printed on the error
// stream as `kade: message TEXTID: TEXT`, answered OK, and the run goes on.
// Anything else to be shown (a dialog, a box that asks, help) ends the run
// with a message that asks for a script.
#pragma once

#include <ostream>
#include <string>

#include "frontends/common/transcript.h"
#include "platform/pm/frontend.h"

namespace host {

// The run ended because something had to be shown with no one there; what
// it was, in words, with its ids in brackets.
class NoUser : public pm::RunAborted {
 public:
  NoUser(const std::string& what, ULONG dialogId);
  ~NoUser() override;
  ULONG dialogId() const { return dialogId_; }  // the dialog shown or waiting; 0 when none

 private:
  ULONG dialogId_;
};

class ErrorFrontEnd : public pm::FrontEnd {
 public:
  // transcript, when given, gets each box answered here as the script
  // front end writes it.
  explicit ErrorFrontEnd(std::ostream& err, frontends::Transcript* transcript = nullptr)
      : err_(err), transcript_(transcript) {}

  void DialogOpened(HWND dialog, ULONG dialogId) override;
  void DialogClosed(HWND, ULONG, ULONG) override {}
  pm::UserEvent NextEvent(HWND dialog, ULONG dialogId) override;
  void EventRefused(const pm::UserEvent&, HWND, ULONG, const std::string&) override {}
  ULONG ShowMessageBox(const pm::MessageBoxRequest& request) override;
  void ShowHelpPanel(const pm::HelpPanelRequest& request) override;

 private:
  std::ostream& err_;
  frontends::Transcript* transcript_;
};

}  // namespace host
