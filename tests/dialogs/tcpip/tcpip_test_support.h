// What the TCP/IP dialog tests share: the message boxes and help panels of a
// transcript in a compact form, model set-up helpers, and a front end that
// lets a test act while a message box is up.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "config/model.h"
#include "platform/pm/frontend.h"
#include "support/dialog_queries.h"

namespace tcpiptest {

// The transcript queries, as the other dialog tests have them.
using kadetest::HelpPanels;
using kadetest::Messages;
using kadetest::Opened;

InterfaceEntry& PutInterface(int slot, const char* adapter, Flag enable, const char* address = "10.1.1.1",
                             const char* netmask = "255.0.0.0");
RouteEntry& PutRoute(int slot, const char* type, const char* dest, const char* router,
                     const char* metric, Flag action = 1);

// Passes everything to the installed front end; before a message box is
// shown, runs the action given for it.
class MessageBoxHook : public pm::FrontEnd {
 public:
  // Installs itself in front of the front end installed now; the previous
  // one comes back when the hook ends.
  explicit MessageBoxHook(std::function<void(const pm::MessageBoxRequest&)> action);
  ~MessageBoxHook() override;

  void DialogOpened(HWND dialog, ULONG dialogId) override { inner_->DialogOpened(dialog, dialogId); }
  void DialogClosed(HWND dialog, ULONG dialogId, ULONG result) override {
    inner_->DialogClosed(dialog, dialogId, result);
  }
  pm::UserEvent NextEvent(HWND dialog, ULONG dialogId) override { return inner_->NextEvent(dialog, dialogId); }
  void EventRefused(const pm::UserEvent& event, HWND dialog, ULONG dialogId, const std::string& reason) override {
    inner_->EventRefused(event, dialog, dialogId, reason);
  }
  ULONG ShowMessageBox(const pm::MessageBoxRequest& request) override;
  void ShowHelpPanel(const pm::HelpPanelRequest& request) override { inner_->ShowHelpPanel(request); }

 private:
  pm::FrontEnd* inner_;
  std::function<void(const pm::MessageBoxRequest&)> action_;
};

// Opens the file from a child process, as another program would, and returns
// the DosOpen result there (0 when it could open it).
int OpenFromOtherProcess(const char* machinePath);

}  // namespace tcpiptest
