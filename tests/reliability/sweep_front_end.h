// A front end for the fault sweeps: each dialog takes its own queue of user
// actions, in order, whatever else comes up in between; a dialog whose
// queue is empty is closed from its system menu. Every message box is
// recorded and answered with OK (No when it asks a question), so a run goes
// on to its end whatever a failure made the module show.
#pragma once

#include <deque>
#include <map>
#include <vector>

#include "platform/pm/frontend.h"

namespace reliability {

struct DialogActions {
  ULONG dialogId = 0;
  std::vector<pm::UserEvent> events;
};

pm::UserEvent Press(ULONG control);
pm::UserEvent Click(ULONG control);
pm::UserEvent Type(ULONG control, const char* text);

class SweepFrontEnd : public pm::FrontEnd {
 public:
  explicit SweepFrontEnd(const std::vector<DialogActions>& actions);

  // Text ids of the message boxes shown, in order (0 for a text that is no
  // string of the resource module).
  const std::vector<ULONG>& boxes() const { return boxes_; }
  const std::vector<ULONG>& dialogs() const { return dialogs_; }

  void DialogOpened(HWND dialog, ULONG dialogId) override;
  void DialogClosed(HWND dialog, ULONG dialogId, ULONG result) override;
  pm::UserEvent NextEvent(HWND dialog, ULONG dialogId) override;
  void EventRefused(const pm::UserEvent& event, HWND dialog, ULONG dialogId, const std::string& reason) override;
  ULONG ShowMessageBox(const pm::MessageBoxRequest& request) override;
  void ShowHelpPanel(const pm::HelpPanelRequest& request) override;

 private:
  std::map<ULONG, std::deque<pm::UserEvent>> queues_;
  std::vector<ULONG> boxes_;
  std::vector<ULONG> dialogs_;
};

}  // namespace reliability
