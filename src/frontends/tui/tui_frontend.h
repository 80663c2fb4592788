// The terminal front end: the dialogs, message boxes and help panels of the
// window system in text-mode windows, and the user's keys and clicks as the
// same user events the script front end plays. The window system keeps all
// control state; after every handled message the windows are drawn anew
// from it. With --record, every event also goes to a script.
#pragma once

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "frontends/common/frontend_module.h"
#include "frontends/common/script_recorder.h"
#include "frontends/common/transcript.h"
#include "frontends/tui/dialog_window.h"
#include "frontends/tui/overlay_place.h"
#include "frontends/tui/terminal_session.h"
#include "platform/pm/frontend.h"

namespace tui {

class TerminalFrontEnd : public pm::FrontEnd {
 public:
  explicit TerminalFrontEnd(const frontends::FrontEndOptions& options);
  ~TerminalFrontEnd() override;

  void DialogOpened(HWND dialog, ULONG dialogId) override;
  void DialogClosed(HWND dialog, ULONG dialogId, ULONG result) override;
  pm::UserEvent NextEvent(HWND dialog, ULONG dialogId) override;
  void EventRefused(const pm::UserEvent& event, HWND dialog, ULONG dialogId, const std::string& reason) override;
  ULONG ShowMessageBox(const pm::MessageBoxRequest& request) override;
  void ShowHelpPanel(const pm::HelpPanelRequest& request) override;
  void Refresh() override;

 private:
  void Start();
  void SyncAll();
  // The frames the dialogs on the screen show (Frames of each).
  std::vector<CellRect> DialogFrames() const;
  DialogWindow& WindowOf(HWND dialog);
  void TakeInput(HWND dialog);
  void NoteStep(ULONG dialogId, const pm::UserEvent& event);

  frontends::Transcript* transcript_;
  std::optional<frontends::ScriptRecorder> recorder_;
  TerminalSession session_;
  // In the order they opened; destroyed before the session.
  std::vector<std::pair<HWND, std::unique_ptr<DialogWindow>>> windows_;
  std::optional<pm::UserEvent> pending_;
  int steps_ = 0;
  bool noteShown_ = false;
  bool helpAsked_ = false;  // the last event was F1, and no help has come yet
};

// The front end, or nullptr when the terminal cannot place text (no TERM,
// or a "dumb" one).
std::unique_ptr<pm::FrontEnd> MakeTerminalFrontEnd(const frontends::FrontEndOptions& options);

}  // namespace tui
