// The interface between the window system and whatever stands in for the
// user: the script front end (headless) or a terminal front end. Control
// state lives in the window system; a front end only shows it and turns the
// user's actions into events.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>

#include "platform/pm/pmwin.h"

namespace pm {

// One action of the user on the dialog that is waiting for input.
struct UserEvent {
  enum class Kind {
    Press,        // press push button `control`
    Click,        // click radio button or check box `control`
    Type,         // replace the text of entry field or combination box `control` by `text`
    Select,       // select item `number` (from 0) of list box or combination box `control`
    Spin,         // type the value `number` into spin button `control`
    Close,        // close the dialog from its system menu (WM_CLOSE)
    Help,         // ask for help in the dialog (WM_HELP)
    Escape,       // the Escape key: WM_COMMAND DID_CANCEL from CMDSRC_ACCELERATOR, whatever buttons there are
    NoMoreInput,  // the user is gone: the run ends with RunAborted
  };
  Kind kind = Kind::NoMoreInput;
  ULONG control = 0;
  std::string text;
  LONG number = 0;
};

// A message box as the module asked for it. The string ids are those that
// WinLoadString last returned these exact texts for (see WinMessageBox).
struct MessageBoxRequest {
  HWND owner = NULLHANDLE;
  ULONG ownerDialogId = 0;  // template id of the owning dialog; 0 when the owner is no dialog
  std::string caption;
  std::string text;
  std::optional<ULONG> captionId;
  std::optional<ULONG> textId;
  ULONG style = 0;
};

// A help panel that HM_DISPLAY_HELP asked for. `found` is false when the
// help library has no such panel (or no library could be read); title and
// text are then empty.
struct HelpPanelRequest {
  ULONG dialogId = 0;  // the dialog waiting for input when help was asked for; 0 when none
  ULONG panelId = 0;
  bool found = false;
  std::string title;
  std::string text;
};

// Thrown by a front end (or by the window system on NoMoreInput) to end the
// run: the dialogs unwind and the host reports the message. Defined in the
// platform library, so that the module, the front ends and the host share
// one type whoever throws it.
class RunAborted : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
  ~RunAborted() override;
};

// Thrown by a front end that can no longer show anything (its display went
// away) where the run cannot be closed without the user: a box that asks.
class FrontEndLost : public RunAborted {
 public:
  using RunAborted::RunAborted;
  ~FrontEndLost() override;
};

class FrontEnd {
 public:
  virtual ~FrontEnd();

  // A dialog was created from its template (before WM_INITDLG) and ended
  // (after WinDismissDlg, while its windows still exist).
  virtual void DialogOpened(HWND dialog, ULONG dialogId) = 0;
  virtual void DialogClosed(HWND dialog, ULONG dialogId, ULONG result) = 0;

  // The next action of the user on `dialog`, the topmost modal dialog.
  virtual UserEvent NextEvent(HWND dialog, ULONG dialogId) = 0;

  // The window system refused `event` (hidden, disabled or unknown control,
  // wrong kind, item out of range). Throw RunAborted to end the run, or
  // return to ask for the next event.
  virtual void EventRefused(const UserEvent& event, HWND dialog, ULONG dialogId, const std::string& reason) = 0;

  // Shows a message box and returns the MBID_* of the button chosen; it must
  // be one of MessageBoxAnswers(request.style).
  virtual ULONG ShowMessageBox(const MessageBoxRequest& request) = 0;

  virtual void ShowHelpPanel(const HelpPanelRequest& request) = 0;

  // Called after every message the window system handled at the outermost
  // level, so that a terminal front end can redraw.
  virtual void Refresh() {}

  // Why the front end can no longer show anything (its display went away),
  // empty while it can. It then closes every dialog that waits, as the
  // user closes a window; the host keeps nothing the run wrote.
  virtual std::string Lost() const { return {}; }
};

}  // namespace pm
