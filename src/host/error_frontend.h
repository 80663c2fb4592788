// The front end of a run that has no user: no script and no terminal. A
// batch run that shows nothing never asks it; anything to be shown ends the
// run with a message that asks for a script.
#pragma once

#include <string>

#include "platform/pm/frontend.h"

namespace host {

class ErrorFrontEnd : public pm::FrontEnd {
 public:
  void DialogOpened(HWND dialog, ULONG dialogId) override;
  void DialogClosed(HWND, ULONG, ULONG) override {}
  pm::UserEvent NextEvent(HWND dialog, ULONG dialogId) override;
  void EventRefused(const pm::UserEvent&, HWND, ULONG, const std::string&) override {}
  ULONG ShowMessageBox(const pm::MessageBoxRequest& request) override;
  void ShowHelpPanel(const pm::HelpPanelRequest& request) override;
};

}  // namespace host
