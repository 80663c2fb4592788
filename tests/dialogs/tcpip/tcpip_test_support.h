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
#include "support/fake_front_ends.h"

namespace tcpiptest {

// The transcript queries, as the other dialog tests have them.
using kadetest::HelpPanels;
using kadetest::Messages;
using kadetest::Opened;

// An entry of the model's interface or route table, in use.
InterfaceEntry& PutInterface(ConfigModel& model, int slot, const char* adapter, Flag enable,
                             const char* address = "10.1.1.1", const char* netmask = "255.0.0.0");
RouteEntry& PutRoute(ConfigModel& model, int slot, const char* type, const char* dest, const char* router,
                     const char* metric, Flag action = 1);

// Passes everything to the installed front end; before a message box is
// shown, runs the action given for it.
class MessageBoxHook : public kadetest::ForwardingFrontEnd {
 public:
  // Installs itself in front of the front end installed now; the previous
  // one comes back when the hook ends.
  explicit MessageBoxHook(std::function<void(const pm::MessageBoxRequest&)> action);
  ~MessageBoxHook() override;

  ULONG ShowMessageBox(const pm::MessageBoxRequest& request) override;

 private:
  std::function<void(const pm::MessageBoxRequest&)> action_;
};

// Opens the file from a child process, as another program would, and returns
// the DosOpen result there (0 when it could open it).
int OpenFromOtherProcess(const char* machinePath);

}  // namespace tcpiptest
