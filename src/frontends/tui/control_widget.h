// One widget per control kind. A widget shows its control as the window
// system has it (Update after every handled message) and turns keys and
// clicks into the user events the dialog window sends on; it keeps only what
// the screen needs besides: the cursor in a field, the first line a list
// shows, an open drop-down.
#pragma once

#include <final/final.h>

#include <memory>
#include <optional>
#include <string>

#include "frontends/tui/key.h"
#include "platform/pm/window_system.h"

namespace tui {

class DialogWindow;

// How the focus came to a control: but for a click, which places the
// cursor, a field comes with its whole text selected, so that typing
// replaces it.
enum class FocusWay { Program, Tab, Mnemonic, Click };

// A user event of kind for control (0: the dialog itself).
pm::UserEvent MakeEvent(pm::UserEvent::Kind kind, ULONG control = 0);

struct KeyReply {
  bool handled = false;
  std::optional<pm::UserEvent> event;
  std::wstring refusal;  // why the key did nothing, for the key line

  static KeyReply Unhandled() { return {}; }
  static KeyReply Handled() { return {true, std::nullopt, {}}; }
  static KeyReply Send(pm::UserEvent event) { return {true, std::move(event), {}}; }
  static KeyReply Refused(std::wstring why) { return {true, std::nullopt, std::move(why)}; }
};

class ControlWidget : public finalcut::FWidget {
 public:
  ControlWidget(DialogWindow& dialog, const pm::ControlState& state);

  const pm::ControlState& state() const { return state_; }
  HWND handle() const { return state_.window; }
  bool focused() const { return focused_; }

  // The window system's state of the control, whether it has the focus, and
  // how it came to have it.
  void Update(const pm::ControlState& state, bool focused, FocusWay way);
  virtual void FocusGained(FocusWay /*way*/) {}
  virtual void FocusLost() {}

  // A key while the control has the focus.
  virtual KeyReply OnKey(const Key& /*key*/) { return KeyReply::Unhandled(); }
  // Letters are typed here, not taken as mnemonics.
  virtual bool TakesText() const { return false; }
  // Where the text cursor stands, in cells of the control from 0; none: hidden.
  virtual std::optional<finalcut::FPoint> Cursor() const { return std::nullopt; }

  // FINAL CUT's focus follows the window system's: only the focused control
  // takes it (so that a click cannot move it elsewhere), and shows the text
  // cursor.
  void TakeTerminalFocus();
  void ReleaseTerminalFocus();

 protected:
  void draw() override;
  virtual void Draw() = 0;
  virtual void StateChanged() {}
  void onKeyPress(finalcut::FKeyEvent* event) override;
  void onMouseDown(finalcut::FMouseEvent* event) override;
  void onMouseDoubleClick(finalcut::FMouseEvent* event) override;
  void onWheel(finalcut::FWheelEvent* event) override;
  // A left click at a cell of the control (from 1), while it takes input.
  virtual void Clicked(int /*x*/, int /*y*/) {}
  // The terminal reports a second click soon after the first as a double
  // click; a control where each click acts (a spin button's arrows) takes
  // it as one more click.
  virtual bool ActsOnEveryClick() const { return false; }
  virtual void Wheel(bool /*up*/) {}

  DialogWindow& dialog() { return dialog_; }
  // Takes the focus (as a click does), and sends an event.
  void TakeFocus();
  void FocusAndSend(pm::UserEvent event);
  pm::UserEvent EventFor(pm::UserEvent::Kind kind) const;

  std::size_t Width() const { return state_.cx > 0 ? static_cast<std::size_t>(state_.cx) : 1; }
  std::size_t Height() const { return state_.cy > 0 ? static_cast<std::size_t>(state_.cy) : 1; }

 private:
  DialogWindow& dialog_;
  pm::ControlState state_;
  bool focused_ = false;
};

std::unique_ptr<ControlWidget> MakeControlWidget(DialogWindow& dialog, const pm::ControlState& state);

}  // namespace tui
