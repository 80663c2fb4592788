/*
 * Keeps one dialog on the terminal in step with the window system and turns keys into user events.
 * Sync reads the dialog's state into state_ and hands each widget its part; drawing and key
 * handling then work from that snapshot. A key goes from KeyPressed to HandleKey, which offers it
 * to the focused widget first and treats it as a dialog key only if the widget leaves it; events
 * leave through Send. Focus moves are made in the window system first and read back by Sync.
 * controls_ and state_.controls share their indexes, so the order of both must stay the same.
 */
#include "frontends/tui/dialog_window.h"

#include "frontends/common/focus_order.h"
#include "frontends/common/mnemonic.h"
#include "frontends/tui/draw_text.h"
#include "frontends/tui/key_translation.h"
#include "frontends/tui/palette.h"
#include "frontends/tui/terminal_session.h"

namespace tui {

using frontends::EnterTarget;
using frontends::FindMnemonic;
using frontends::FirstTabStop;
using frontends::MnemonicKey;
using frontends::MnemonicTarget;
using frontends::NextInGroup;
using frontends::NextTabStop;
using frontends::ParseLabel;
using frontends::TakesFocus;

using finalcut::FPoint;
using finalcut::FSize;
using pm::ControlKind;
using pm::UserEvent;

// Makes the widgets once, from the first query; a later Sync updates them but adds none. If the
// query fails, the dialog has no controls. Nothing is shown until a Sync finds the dialog visible.
DialogWindow::DialogWindow(TerminalSession& session, HWND dialog, EventSink sink)
    : FWindow(session.root()), session_(session), dialog_(dialog), sink_(std::move(sink)) {
  unsetShadow();
  // One cell of padding on each side keeps the controls off the frame: a control at x 0 is placed
  // at client cell 1, which is window cell 2.
  setTopPadding(1);
  setLeftPadding(1);
  setBottomPadding(1);
  setRightPadding(1);
  if (auto state = pm::QueryDialog(dialog_)) state_ = std::move(*state);
  for (const pm::ControlState& control : state_.controls) {
    controls_.push_back(MakeControlWidget(*this, control));
  }
}

// The widgets are owned by controls_ but are also children of this window, so they must be gone
// before the FWindow base is destroyed.
DialogWindow::~DialogWindow() { controls_.clear(); }

// focus_ alone is not enough: it may name a control that cannot take the focus now, and keys must
// not go there.
std::optional<std::size_t> DialogWindow::FocusedIndex() const {
  if (focus_ && *focus_ < state_.controls.size() && TakesFocus(state_.controls[*focus_])) return focus_;
  return std::nullopt;
}

// Compares addresses. A widget still under construction is not in controls_ yet and gives no
// index.
std::optional<std::size_t> DialogWindow::IndexOfWidget(const ControlWidget& widget) const {
  for (std::size_t i = 0; i < controls_.size(); ++i) {
    if (controls_[i].get() == &widget) return i;
  }
  return std::nullopt;
}

std::vector<CellRect> DialogWindow::Frames() const {
  if (!shown_) return {};
  // Terminal positions count from 1, CellRect from 0. A window at column 5 gives x 4, and a list
  // at x 2 inside it starts at 4 + 1 + 2 = 7, the 1 being the dialog's left frame.
  const CellRect dialog{getX() - 1, getY() - 1, static_cast<int>(getWidth()), static_cast<int>(getHeight())};
  std::vector<CellRect> frames{dialog};
  for (const pm::ControlState& c : state_.controls) {
    if (c.visible && (c.kind == ControlKind::ListBox || c.kind == ControlKind::Frame)) {
      frames.push_back({dialog.x + 1 + c.x, dialog.y + 1 + c.y, c.cx, c.cy});
    }
  }
  return frames;
}

void DialogWindow::Sync() { Sync(FocusWay::Program); }

// way reaches FocusGained of the control that gains the focus in this pass. When the dialog can no
// longer be queried, the last snapshot stays in use.
void DialogWindow::Sync(FocusWay way) {
  std::optional<pm::DialogState> state = pm::QueryDialog(dialog_);
  if (!state) return;
  state_ = std::move(*state);
  // State positions count from 0, the terminal's from 1. At least 2 by 2 cells leave room for the
  // frame's corners.
  setGeometry(FPoint{state_.x + 1, state_.y + 1},
              FSize{static_cast<std::size_t>(std::max<LONG>(state_.cx, 2)),
                    static_cast<std::size_t>(std::max<LONG>(state_.cy, 2))},
              false);

  focus_.reset();
  for (std::size_t i = 0; i < state_.controls.size(); ++i) {
    if (state_.controls[i].focused) focus_ = i;
  }
  // The dialog itself, or a control that cannot take input, has the focus:
  // the keys go to the first control of the Tab order.
  if (takesInput_ && !FocusedIndex()) {
    // The snapshot is older than this focus change, so the flag and focus_ are set by hand to
    // match it. A dialog that does not take input leaves the focus alone, as it would pull it away
    // from the one that does.
    if (auto first = FirstTabStop(state_)) {
      WinSetFocus(HWND_DESKTOP, state_.controls[*first].window);
      state_.controls[*first].focused = true;
      focus_ = first;
    }
  }
  // The widgets date from construction, the state from now; the double bound covers a differing
  // number of controls.
  for (std::size_t i = 0; i < controls_.size() && i < state_.controls.size(); ++i) {
    controls_[i]->Update(state_.controls[i], focus_ == i, way);
  }

  // shown_ remembers what was last done, so show and hide run only when the visibility changes.
  if (state_.visible && !shown_) {
    show();
    shown_ = true;
  } else if (!state_.visible && shown_) {
    hide();
    shown_ = false;
  }
  if (shown_) redraw();
  PlaceCursor();
}

// takesInput_ must be set before Sync, which picks a first control only for a dialog that takes
// input.
void DialogWindow::SetTakesInput(bool takesInput) {
  const bool changed = takesInput != takesInput_;
  takesInput_ = takesInput;
  if (takesInput_) {
    Sync();
    raiseWindow();
    session_.FocusInput(this);
  } else {
    // The focus marker and the bold title belong to the window that takes
    // the keys.
    if (changed && shown_) redraw();
    PlaceCursor();
  }
}

// Sync reads the focus back instead of assuming that the window system granted it. It also
// replaces state_, so callers must not hold references into state_.controls across this call.
void DialogWindow::FocusControl(std::size_t index, FocusWay way) {
  if (index >= state_.controls.size()) return;
  WinSetFocus(HWND_DESKTOP, state_.controls[index].window);
  Sync(way);
  // What Enter presses may have changed with the focus.
  if (takesInput_) session_.status().SetKeys(Keys());
}

// Without a button for Enter to press, DialogKeys gets an empty name.
std::vector<KeyHint> DialogWindow::Keys() const {
  std::optional<std::size_t> target = EnterTarget(state_, FocusedIndex());
  return DialogKeys(target ? ParseLabel(state_.controls[*target].text).text : std::string());
}

// Events from a dialog that is not taking input are dropped here, whichever widget or key they
// come from.
void DialogWindow::Send(const UserEvent& event) {
  if (takesInput_) sink_(event);
}

void DialogWindow::PlaceCursor() {
  // No control index when nothing here has the focus.
  const std::size_t focus = (takesInput_ && shown_ ? FocusedIndex() : std::nullopt).value_or(controls_.size());
  // The others let go first, so that the focused control is the only one that can take FINAL CUT's
  // focus. This also runs when the dialog takes no input; then every control lets go.
  for (std::size_t i = 0; i < controls_.size(); ++i) {
    if (i != focus) controls_[i]->ReleaseTerminalFocus();
  }
  if (!takesInput_ || !session_.takesInput()) return;
  if (!isWindowActive()) {
    setActiveWindow(this);
    activateWindow();
  }
  if (focus < controls_.size()) {
    controls_[focus]->TakeTerminalFocus();
  } else {
    // With no control to focus, the window takes the keys itself, through its own onKeyPress.
    setFocus();
  }
}

void DialogWindow::draw() {
  setColor(palette::kDialog.fg, palette::kDialog.bg);
  clearArea();
  drawBorder();
  std::string title = state_.title.empty() ? std::string() : " " + state_.title + " ";
  // The title keeps clear of the corners and is centred: in a window 20 wide, " Setup " has 7
  // cells and starts at column (20 - 7) / 2 + 1 = 7. As it is cut to width first, the subtraction
  // cannot wrap below zero.
  const std::size_t width = getWidth() > 4 ? getWidth() - 4 : 0;
  if (title.size() > width) title.resize(width);
  const int column = static_cast<int>((getWidth() - title.size()) / 2) + 1;
  setColor(palette::kTitle.fg, palette::kTitle.bg);
  setBold(takesInput_);
  PrintCells(*this, FPoint{column, 1}, title, title.size());
  setBold(false);
  DrawFocusMarker();
}

// Colour alone would leave the focused control unseen on a monochrome
// terminal or in a plain screen capture: a marker in the cell left of it
// (the templates leave that cell free) shows it everywhere. On a list it
// points at the selected line.
void DialogWindow::DrawFocusMarker() {
  const std::optional<std::size_t> focus = takesInput_ ? FocusedIndex() : std::nullopt;
  if (!focus || *focus >= controls_.size()) return;
  const pm::ControlState& focused = state_.controls[*focus];
  const std::optional<FPoint> cursor = controls_[*focus]->Cursor();
  const LONG x = focused.x - 1;
  const LONG y = focused.y + (cursor ? cursor->getY() : 0);
  // A control at the dialog's left edge has no free cell for the marker.
  if (x < 0) return;
  for (const pm::ControlState& other : state_.controls) {
    if (other.visible && x >= other.x && x < other.x + other.cx && y >= other.y && y < other.y + other.cy) return;
  }
  setColor(palette::kFocusMarker.fg, palette::kFocusMarker.bg);
  setBold(true);
  // Client cells are window cells + 1 (the frame), both counted from 1.
  print() << FPoint{static_cast<int>(x) + 2, static_cast<int>(y) + 2} << palette::kFocusMark;
  setBold(false);
}

void DialogWindow::onKeyPress(finalcut::FKeyEvent* event) { KeyPressed(event); }

// Keys typed on a control arrive here too, through ControlWidget::onKeyPress. A key the session
// holds back is left unaccepted.
void DialogWindow::KeyPressed(finalcut::FKeyEvent* event) {
  if (session_.HoldsBack(event)) return;
  event->accept();
  // While the window system has yet to take the last event, the snapshot may be out of date, so
  // the key goes to the session instead of being acted on here.
  if (!takesInput_ || session_.woken()) {
    session_.ForwardKey(event);
    return;
  }
  TypedAhead(event->key());
}

void DialogWindow::TypedAhead(finalcut::FKey key) {
  HandleKey(TranslateKey(key));
  // The key may have moved the text cursor without any Sync, as an arrow key in a field does.
  PlaceCursor();
}

// Interrupt comes before the controls, so no widget can swallow it. A reply's event goes out at
// once and ends the key; a refusal is noted with a beep and, being handled, ends it too. Only
// unhandled keys reach the switch.
void DialogWindow::HandleKey(const Key& key) {
  if (key.Is(KeyKind::Interrupt)) {
    session_.Interrupt();
    return;
  }
  std::optional<std::size_t> focus = FocusedIndex();
  if (focus) {
    KeyReply reply = controls_[*focus]->OnKey(key);
    if (reply.event) {
      Send(*reply.event);
      return;
    }
    if (!reply.refusal.empty()) {
      session_.status().SetNote(reply.refusal);
      finalcut::FVTerm::getFOutput()->beep();
    }
    if (reply.handled) {
      // No event means no message that would bring an Update, so the widget is redrawn here.
      controls_[*focus]->redraw();
      return;
    }
  }
  switch (key.kind) {
    case KeyKind::Tab:
    case KeyKind::BackTab:
      // Tab works without a focused control as well, while the arrows need one to start from.
      if (auto next = NextTabStop(state_, focus, key.Is(KeyKind::BackTab))) FocusControl(*next, FocusWay::Tab);
      break;
    case KeyKind::Up:
    case KeyKind::Left:
      if (focus) MoveInGroup(*focus, true);
      break;
    case KeyKind::Down:
    case KeyKind::Right:
      if (focus) MoveInGroup(*focus, false);
      break;
    case KeyKind::Enter:
      if (auto target = EnterTarget(state_, focus)) Press(*target);
      break;
    case KeyKind::Escape: Send(MakeEvent(UserEvent::Kind::Escape)); break;
    case KeyKind::Help: Send(MakeEvent(UserEvent::Kind::Help)); break;
    case KeyKind::Close: Send(MakeEvent(UserEvent::Kind::Close)); break;
    case KeyKind::Alt: Mnemonic(MnemonicKey(key.ch)); break;
    case KeyKind::Char:
      // Where no text is typed, a letter alone is a mnemonic.
      if (!(focus && controls_[*focus]->TakesText())) Mnemonic(MnemonicKey(key.ch));
      break;
    default: break;
  }
}

// Arrow keys move within a group; in a radio group they also check the
// button they come to, as a click would.
void DialogWindow::MoveInGroup(std::size_t from, bool backwards) {
  std::optional<std::size_t> to = NextInGroup(state_, from, backwards);
  if (!to) return;
  // A copy, not a reference: FocusControl runs Sync, which replaces state_.controls.
  const pm::ControlState target = state_.controls[*to];
  FocusControl(*to, FocusWay::Tab);
  if (target.kind == ControlKind::RadioButton) {
    Send(MakeEvent(UserEvent::Kind::Click, target.id));
  }
}

// index is not checked; it must come from the current state_, as EnterTarget's result does.
void DialogWindow::Press(std::size_t index) { Send(MakeEvent(UserEvent::Kind::Press, state_.controls[index].id)); }

void DialogWindow::Mnemonic(char letter) {
  if (letter == 0) return;
  std::optional<MnemonicTarget> target = FindMnemonic(state_, letter);
  if (!target) return;
  // Copied for the same reason as in MoveInGroup: the focus change replaces state_.
  const pm::ControlState control = state_.controls[target->index];
  FocusControl(target->index, FocusWay::Mnemonic);
  // Some mnemonics only move the focus. The others also act: a push button is pressed, another
  // kind of control is clicked.
  if (!target->activate) return;
  Send(
      MakeEvent(control.kind == ControlKind::PushButton ? UserEvent::Kind::Press : UserEvent::Kind::Click, control.id));
}

}  // namespace tui
