// A dialog on the terminal: its frame and title where the window system
// places it, a widget for each control of its template, and the keys of a
// dialog (Tab order, arrows in a group, Enter, Esc, F1, mnemonics). Only the
// dialog that waits for input takes keys and clicks; the others are drawn
// as they are, behind it.
#pragma once

#include <final/final.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "frontends/tui/control_widget.h"
#include "frontends/tui/key.h"
#include "frontends/tui/overlay_place.h"
#include "frontends/tui/status_line.h"
#include "frontends/tui/terminal_session.h"
#include "platform/pm/window_system.h"

namespace tui {

class DialogWindow : public finalcut::FWindow, public InputWindow {
 public:
  using EventSink = std::function<void(const pm::UserEvent&)>;

  DialogWindow(TerminalSession& session, HWND dialog, EventSink sink);
  ~DialogWindow() override;

  HWND handle() const { return dialog_; }
  const pm::DialogState& state() const { return state_; }
  TerminalSession& session() { return session_; }

  // The framed rectangles the dialog shows on the screen: its own frame
  // and those of its list boxes and group boxes; none while it is hidden.
  std::vector<CellRect> Frames() const;

  // Title, place, visibility, focus and every control as the window system
  // has them now.
  void Sync();
  void SetTakesInput(bool takesInput);
  bool takesInput() const { return takesInput_; }

  // From the controls: the focus to a control, and an event to send.
  void FocusControl(std::size_t index, FocusWay way);
  void Send(const pm::UserEvent& event);

  // The keys of the key line: Enter names the button it presses.
  std::vector<KeyHint> Keys() const;

  // FINAL CUT's focus goes to the control that has the window system's
  // focus, which shows the text cursor where it has one.
  void PlaceCursor();
  void TakeTerminalFocus() override { PlaceCursor(); }
  void KeyPressed(finalcut::FKeyEvent* event) override;
  void TypedAhead(finalcut::FKey key) override;

 protected:
  void draw() override;
  void onKeyPress(finalcut::FKeyEvent* event) override;

 private:
  void Sync(FocusWay way);
  void HandleKey(const Key& key);
  void DrawFocusMarker();
  void MoveInGroup(std::size_t from, bool backwards);
  void Mnemonic(char letter);
  std::optional<std::size_t> FocusedIndex() const;
  std::optional<std::size_t> IndexOfWidget(const ControlWidget& widget) const;
  void Press(std::size_t index);

  TerminalSession& session_;
  HWND dialog_;
  EventSink sink_;
  pm::DialogState state_;
  std::vector<std::unique_ptr<ControlWidget>> controls_;  // as state_.controls
  std::optional<std::size_t> focus_;
  bool takesInput_ = false;
  bool shown_ = false;

  friend class ControlWidget;
};

}  // namespace tui
