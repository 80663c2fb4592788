// The front ends that tests put in front of the window system: one that
// plays a queue of user events and records what it was told, and one that
// passes everything on to another front end, for tests that watch or act on
// a few of the calls on their way.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/pm/frontend.h"
#include "platform/pm/pmwin.h"
#include "platform/pm/window_system.h"

namespace kadetest {

class RecordingFrontEnd : public pm::FrontEnd {
 public:
  std::deque<pm::UserEvent> events;  // played in order; NoMoreInput when empty
  std::deque<ULONG> answers;         // message box answers; defaultAnswer when empty
  ULONG defaultAnswer = MBID_OK;
  std::vector<std::string> log;  // "open 500", "end 500 1", "refused ...", "help 500 10000 found"
  std::vector<pm::MessageBoxRequest> boxes;
  std::vector<pm::HelpPanelRequest> panels;
  bool throwOnRefusal = false;

  void DialogOpened(HWND, ULONG id) override { log.push_back("open " + std::to_string(id)); }
  void DialogClosed(HWND, ULONG id, ULONG result) override {
    log.push_back("end " + std::to_string(id) + " " + std::to_string(result));
  }
  pm::UserEvent NextEvent(HWND, ULONG) override {
    if (events.empty()) return {};
    pm::UserEvent e = events.front();
    events.pop_front();
    return e;
  }
  void EventRefused(const pm::UserEvent&, HWND, ULONG, const std::string& reason) override {
    log.push_back("refused: " + reason);
    if (throwOnRefusal) throw pm::RunAborted(reason);
  }
  ULONG ShowMessageBox(const pm::MessageBoxRequest& request) override {
    boxes.push_back(request);
    if (answers.empty()) return defaultAnswer;
    ULONG a = answers.front();
    answers.pop_front();
    return a;
  }
  void ShowHelpPanel(const pm::HelpPanelRequest& request) override { panels.push_back(request); }
};

// Passes every call on to inner; a test overrides the calls it watches and
// passes them on itself.
class ForwardingFrontEnd : public pm::FrontEnd {
 public:
  explicit ForwardingFrontEnd(pm::FrontEnd* inner) : inner_(inner) {}

  void DialogOpened(HWND dialog, ULONG dialogId) override { inner_->DialogOpened(dialog, dialogId); }
  void DialogClosed(HWND dialog, ULONG dialogId, ULONG result) override {
    inner_->DialogClosed(dialog, dialogId, result);
  }
  pm::UserEvent NextEvent(HWND dialog, ULONG dialogId) override { return inner_->NextEvent(dialog, dialogId); }
  void EventRefused(const pm::UserEvent& event, HWND dialog, ULONG dialogId, const std::string& reason) override {
    inner_->EventRefused(event, dialog, dialogId, reason);
  }
  ULONG ShowMessageBox(const pm::MessageBoxRequest& request) override { return inner_->ShowMessageBox(request); }
  void ShowHelpPanel(const pm::HelpPanelRequest& request) override { inner_->ShowHelpPanel(request); }
  void Refresh() override { inner_->Refresh(); }

 protected:
  pm::FrontEnd* inner() const { return inner_; }

 private:
  pm::FrontEnd* inner_;
};

}  // namespace kadetest
