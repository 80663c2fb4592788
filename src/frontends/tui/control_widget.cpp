#include "frontends/tui/control_widget.h"

#include "frontends/common/focus_order.h"
#include "frontends/tui/dialog_window.h"
#include "frontends/tui/terminal_session.h"

namespace tui {

using frontends::TakesFocus;

using finalcut::FPoint;
using finalcut::FSize;

ControlWidget::ControlWidget(DialogWindow& dialog, const pm::ControlState& state)
    : FWidget(&dialog), dialog_(dialog), state_(state) {
  // The dialog window takes the keys and hands them to the control that
  // has the window system's focus.
  setFocusable(false);
  setGeometry(FPoint{state_.x + 1, state_.y + 1}, FSize{Width(), Height()}, false);
}

void ControlWidget::Update(const pm::ControlState& state, bool focused, FocusWay way) {
  const bool gained = focused && !focused_;
  const bool lost = !focused && focused_;
  const bool moved = state.x != state_.x || state.y != state_.y || state.cx != state_.cx || state.cy != state_.cy;
  state_ = state;
  focused_ = focused;
  if (moved) setGeometry(FPoint{state_.x + 1, state_.y + 1}, FSize{Width(), Height()}, false);
  StateChanged();
  if (lost) FocusLost();
  if (gained) FocusGained(way);
}

// A hidden control draws nothing; the dialog's background stays.
void ControlWidget::draw() {
  if (state_.visible) Draw();
}

void ControlWidget::TakeTerminalFocus() {
  setFocusable(true);
  if (getFocusWidget() != this) setFocus();
  if (std::optional<FPoint> cursor = Cursor()) {
    setCursorPos(FPoint{cursor->getX() + 1, cursor->getY() + 1});
    setVisibleCursor(true);
  } else {
    unsetVisibleCursor();
  }
}

void ControlWidget::ReleaseTerminalFocus() {
  unsetVisibleCursor();
  setFocusable(false);
}

// The keys are the dialog's: it hands them back to OnKey.
void ControlWidget::onKeyPress(finalcut::FKeyEvent* event) { dialog_.KeyPressed(event); }

// A click while the window system has yet to take the last event goes
// nowhere: it would act on what the screen no longer shows.
void ControlWidget::onMouseDown(finalcut::FMouseEvent* event) {
  if (event->getButton() != finalcut::MouseButton::Left) return;
  if (!dialog_.takesInput() || dialog_.session().woken() || !TakesFocus(state_)) return;
  Clicked(event->getX(), event->getY());
}

void ControlWidget::onMouseDoubleClick(finalcut::FMouseEvent* event) {
  if (ActsOnEveryClick()) onMouseDown(event);
}

void ControlWidget::onWheel(finalcut::FWheelEvent* event) {
  if (!dialog_.takesInput() || !TakesFocus(state_)) return;
  Wheel(event->getWheel() == finalcut::MouseWheel::Up);
}

void ControlWidget::TakeFocus() {
  if (focused_) return;
  if (auto index = dialog_.IndexOfWidget(*this)) dialog_.FocusControl(*index, FocusWay::Click);
}

void ControlWidget::FocusAndSend(pm::UserEvent event) {
  TakeFocus();
  dialog_.Send(event);
}

pm::UserEvent MakeEvent(pm::UserEvent::Kind kind, ULONG control) {
  pm::UserEvent event;
  event.kind = kind;
  event.control = control;
  return event;
}

pm::UserEvent ControlWidget::EventFor(pm::UserEvent::Kind kind) const { return MakeEvent(kind, state_.id); }

}  // namespace tui
