// The desktop front end: the dialogs, message boxes and help panels of the
// window system as Qt windows, and the user's clicks and typing as the same
// user events the script front end plays. The window system keeps all
// control state; after every handled message the windows show it anew.
// With --record, every event also goes to a script.
#pragma once

#include <QPointer>
#include <deque>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "frontends/common/frontend_module.h"
#include "frontends/common/script_recorder.h"
#include "frontends/desktop/cell_grid.h"
#include "frontends/desktop/dialog_window.h"
#include "platform/pm/frontend.h"

class QEventLoop;

namespace desktop {

class DesktopFrontEnd : public pm::FrontEnd {
 public:
  explicit DesktopFrontEnd(const frontends::FrontEndOptions& options);
  ~DesktopFrontEnd() override;

  void DialogOpened(HWND dialog, ULONG dialogId) override;
  void DialogClosed(HWND dialog, ULONG dialogId, ULONG result) override;
  pm::UserEvent NextEvent(HWND dialog, ULONG dialogId) override;
  void EventRefused(const pm::UserEvent& event, HWND dialog, ULONG dialogId, const std::string& reason) override;
  ULONG ShowMessageBox(const pm::MessageBoxRequest& request) override;
  void ShowHelpPanel(const pm::HelpPanelRequest& request) override;
  void Refresh() override;
  std::string Lost() const override { return lost_; }

  // The window of a dialog that is open; null when there is none.
  DialogWindow* WindowOf(HWND dialog) const;
  // The window of the dialog that waits for the user now; null while none
  // does (the module is at work, or a message box or help window is up).
  DialogWindow* WaitingWindow() const { return waiting_ ? WindowOf(waiting_) : nullptr; }
  // How many user events the dialogs have taken so far.
  int EventsTaken() const { return steps_; }

 private:
  void Start();
  void SyncAll();
  void TakeInput(HWND dialog);
  void Queue(HWND dialog, const pm::UserEvent& event);
  void NoteStep(ULONG dialogId, const pm::UserEvent& event);
  QWidget* OwnerWindow(HWND owner) const;
  void LoseDisplay(const std::string& why);
  // Runs work on the windows; a display that goes away meanwhile ends them.
  template <class Work>
  void OnTheDisplay(Work&& work);
  pm::UserEvent CloseForTheUser(ULONG dialogId);
  ULONG AnswerForTheUser(const pm::MessageBoxRequest& request);

  frontends::Transcript* transcript_;
  std::optional<frontends::ScriptRecorder> recorder_;
  std::optional<CellGrid> grid_;
  // In the order they opened.
  std::vector<std::pair<HWND, std::unique_ptr<DialogWindow>>> windows_;
  // What the user did in which dialog and the dialog has not yet taken,
  // oldest first.
  std::deque<std::pair<HWND, pm::UserEvent>> events_;
  QEventLoop* wait_ = nullptr;
  HWND waiting_ = NULLHANDLE;
  int steps_ = 0;     // events taken
  std::string lost_;  // why the display went away; empty while it is there
};

// The front end, or null when there is no display to show it on.
std::unique_ptr<pm::FrontEnd> MakeDesktopFrontEnd(const frontends::FrontEndOptions& options);

}  // namespace desktop
