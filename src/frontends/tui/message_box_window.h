// A message box on the terminal: caption, icon, text and its buttons, the
// default (first) one focused. Enter or Space takes the focused button, a
// button's letter (with or without Alt) or a click takes that one, Esc takes
// Cancel (or OK where it is the only button).
#pragma once

#include <final/final.h>

#include <vector>

#include "frontends/tui/key.h"
#include "frontends/tui/message_box_layout.h"
#include "frontends/tui/terminal_session.h"

namespace tui {

class MessageBoxWindow : public finalcut::FWindow, public InputWindow {
 public:
  // beneath: the dialogs on the screen, which the box covers where they
  // would peek out beside its frame.
  MessageBoxWindow(TerminalSession& session, const pm::MessageBoxRequest& request,
                   const std::vector<CellRect>& beneath);

  // The MBID_* chosen; 0 while none is.
  ULONG answer() const { return answer_; }

  void TakeTerminalFocus() override { setFocus(); }
  void KeyPressed(finalcut::FKeyEvent* event) override { onKeyPress(event); }
  void TypedAhead(finalcut::FKey key) override;

 protected:
  void draw() override;
  void onKeyPress(finalcut::FKeyEvent* event) override;
  void onMouseDown(finalcut::FMouseEvent* event) override;

 private:
  void HandleKey(const Key& key);
  void Answer(ULONG answer);

  TerminalSession& session_;
  MessageBoxLayout layout_;
  ULONG style_ = 0;  // the request's MB_* style
  ULONG answer_ = 0;
};

}  // namespace tui
