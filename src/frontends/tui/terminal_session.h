// The terminal while the front end owns it: FINAL CUT's application, the
// status line, the notice for a terminal that is too small, the signal
// handlers and the host's held output. Nothing happens to the terminal
// until Start; the destructor gives it back as it was.
#pragma once

#include <final/final.h>

#include <deque>
#include <functional>
#include <memory>

#include "frontends/tui/held_output.h"
#include "frontends/tui/signal_guard.h"
#include "frontends/tui/size_notice.h"
#include "frontends/tui/status_line.h"

namespace tui {

class TerminalApplication;

// A window that takes the keys: a dialog, a message box, the help window.
class InputWindow {
 public:
  virtual ~InputWindow() = default;
  // Gives FINAL CUT's focus (and the text cursor) to the window or its part.
  virtual void TakeTerminalFocus() = 0;
  // A key that reached some other widget.
  virtual void KeyPressed(finalcut::FKeyEvent* event) = 0;
  // A key typed ahead, while the window system had the last one's event.
  virtual void TypedAhead(finalcut::FKey key) = 0;
};

class TerminalSession {
 public:
  TerminalSession();
  ~TerminalSession();
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  void Start();
  bool started() const { return app_ != nullptr; }

  // The parent of the front end's windows; Start first.
  finalcut::FWidget* root();
  StatusLine& status() { return *status_; }

  // The window that takes the keys from now on (nullptr: none).
  void FocusInput(InputWindow* window);
  // The window is going: it takes no input any more.
  void ForgetInput(InputWindow* window) {
    if (input_ == window) input_ = nullptr;
  }
  // A key that reached a widget that does not take input now goes to the
  // window that does.
  void ForwardKey(finalcut::FKeyEvent* event);
  // A key that reached window itself (a help window, a message box): held
  // back while the terminal is too small, typed ahead while the window
  // system has the last key's event, else the window's.
  void KeyToWindow(finalcut::FKeyEvent* event, InputWindow& window);

  // Runs the event loop until done() holds; a widget that changed what
  // done() looks at calls Wake. Throws pm::RunAborted when the run is to
  // end: Ctrl-C, or one of the signals of SignalGuard.
  //
  // Keys typed quickly arrive together. The loop ends once FINAL CUT has
  // handed out all that arrived, and the keys after the one that ended it
  // wait here: they go to the input window when the window system has
  // handled that one's event, at the start of the next RunUntil.
  void RunUntil(const std::function<bool()>& done);
  void Wake();
  // Whether the dialogs can take input: not while the terminal is too small.
  bool takesInput() const { return !tooSmall_; }
  // A key while the terminal is too small goes nowhere (Ctrl-C still ends
  // the run); true when the key is taken so.
  bool HoldsBack(finalcut::FKeyEvent* event);
  // Whether a key now is typed ahead of the window system.
  bool woken() const { return woken_; }
  void TypeAhead(finalcut::FKey key) { typedAhead_.push_back(key); }

  // Ctrl-C: ends the run as SIGINT does.
  void Interrupt();

  // Writes every change to the terminal now.
  void Show();

  // Called by the application on every turn of its loop.
  void Poll();

 private:
  void PlaceForTerminalSize();

  std::unique_ptr<HeldOutput> held_;
  std::unique_ptr<TerminalApplication> app_;
  // FINAL CUT's application takes one child: the desktop, which holds the
  // windows.
  std::unique_ptr<finalcut::FWidget> desktop_;
  std::unique_ptr<StatusLine> status_;
  std::unique_ptr<SizeNotice> notice_;
  std::unique_ptr<SignalGuard> signals_;
  InputWindow* input_ = nullptr;
  std::size_t columns_ = 0;
  std::size_t rows_ = 0;
  bool tooSmall_ = false;
  bool woken_ = false;
  std::deque<finalcut::FKey> typedAhead_;
};

}  // namespace tui
