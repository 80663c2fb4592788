// A help panel: its title and text in a window that scrolls (arrows, Page
// Up, Page Down, Home, End, the mouse wheel); Esc closes it.
#pragma once

#include <final/final.h>

#include <string>
#include <vector>

#include "frontends/tui/overlay_place.h"
#include "frontends/tui/terminal_session.h"
#include "platform/pm/frontend.h"

namespace tui {

class HelpWindow : public finalcut::FWindow, public InputWindow {
 public:
  // beneath: the dialogs on the screen, which the window covers where they
  // would peek out beside its frame.
  HelpWindow(TerminalSession& session, const pm::HelpPanelRequest& request, const std::vector<CellRect>& beneath);

  bool closed() const { return closed_; }
  std::size_t top() const { return top_; }

  void TakeTerminalFocus() override { setFocus(); }
  void KeyPressed(finalcut::FKeyEvent* event) override { onKeyPress(event); }
  void TypedAhead(finalcut::FKey key) override;

 protected:
  void draw() override;
  void onKeyPress(finalcut::FKeyEvent* event) override;
  void onWheel(finalcut::FWheelEvent* event) override;

 private:
  std::size_t Lines() const;
  void ScrollTo(long top);

  TerminalSession& session_;
  std::string title_;
  std::vector<std::string> lines_;
  std::size_t top_ = 0;
  bool closed_ = false;
};

}  // namespace tui
