// The headless front end: plays a script against the window system and
// writes the transcript. Every difference between what the script expects
// and what the dialogs do ends the run with ScriptMismatch, naming the
// script line and the dialog.
#pragma once

#include <map>
#include <string>

#include "frontends/common/transcript.h"
#include "frontends/script/script.h"
#include "platform/pm/frontend.h"
#include "platform/pm/window_system.h"

namespace script {

// what() is "script line N: ..."; the host exits with status 3.
class ScriptMismatch : public pm::RunAborted {
 public:
  ScriptMismatch(int line, ULONG dialog, const std::string& what);
  int line() const { return line_; }
  ULONG dialog() const { return dialog_; }

 private:
  int line_;
  ULONG dialog_;
};

class ScriptFrontEnd : public pm::FrontEnd {
 public:
  // transcript must outlive the front end.
  ScriptFrontEnd(Script script, frontends::Transcript& transcript);

  // Steps not taken yet, for the host to check when its last call ended.
  bool StepsRemain() const { return next_ < script_.steps.size(); }
  // Throws ScriptMismatch naming the first step not taken, if any.
  void CheckAllStepsTaken() const;

  // The state of a dialog as it was when it last ended; nullptr when it
  // never ended.
  const pm::DialogState* LastStateOf(ULONG dialogId) const;

  void DialogOpened(HWND dialog, ULONG dialogId) override;
  void DialogClosed(HWND dialog, ULONG dialogId, ULONG result) override;
  pm::UserEvent NextEvent(HWND dialog, ULONG dialogId) override;
  void EventRefused(const pm::UserEvent& event, HWND dialog, ULONG dialogId, const std::string& reason) override;
  ULONG ShowMessageBox(const pm::MessageBoxRequest& request) override;
  void ShowHelpPanel(const pm::HelpPanelRequest& request) override;

 private:
  // The next step, written to the transcript as taken; throws when the
  // script has ended while `waiting` (a description) waits.
  const Step& Take(ULONG dialogId, const std::string& waiting);
  void Expect(const Step& step, HWND dialog, ULONG dialogId) const;

  Script script_;
  frontends::Transcript& transcript_;
  std::size_t next_ = 0;
  const Step* current_ = nullptr;  // the step whose event is being applied
  std::map<ULONG, pm::DialogState> lastStates_;
};

}  // namespace script
