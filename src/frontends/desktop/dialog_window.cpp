#include "frontends/desktop/dialog_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QScreen>
#include <QStyle>
#include <algorithm>

#include "frontends/common/focus_order.h"
#include "frontends/common/start_timing.h"
#include "frontends/desktop/button_views.h"
#include "frontends/desktop/label_text.h"
#include "frontends/desktop/qt_text.h"

namespace desktop {

using pm::ControlKind;
using pm::UserEvent;

namespace {

// Marks the window as being synced, so that the signals Qt sends while the
// widgets take the window system's state are not taken for the user's.
struct SyncGuard {
  bool& syncing;
  explicit SyncGuard(bool& flag) : syncing(flag) { syncing = true; }
  ~SyncGuard() { syncing = false; }
};

// How far right of its choice a status text may begin.
constexpr int kStatusIndent = 8;

UserEvent EventOf(UserEvent::Kind kind, ULONG control = 0) {
  UserEvent event;
  event.kind = kind;
  event.control = control;
  return event;
}

}  // namespace

DialogWindow::DialogWindow(HWND dialog, const CellGrid& grid, EventSink sink, QWidget* owner)
    : QDialog(owner),
      dialog_(dialog),
      scroll_(new QScrollArea(this)),
      content_(new QWidget),
      screen_(grid),
      grid_(grid),
      sink_(std::move(sink)) {
  SyncGuard guard(syncing_);
  setWindowModality(Qt::ApplicationModal);
  // No "?" button: F1 asks for the dialog's help.
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  if (auto state = pm::QueryDialog(dialog_)) state_ = std::move(*state);
  grid_ = FitToTexts(grid_, state_);
  setObjectName(QString("dialog-%1").arg(state_.id));
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setFocusPolicy(Qt::NoFocus);
  scroll_->setWidgetResizable(false);
  scroll_->setWidget(content_);
  for (const pm::ControlState& control : state_.controls) {
    auto view = MakeControlView(*this, content_, control);
    view->widget()->setObjectName(QString("control-%1").arg(control.id));
    view->widget()->installEventFilter(this);
    views_.push_back(std::move(view));
  }
  SetUpBuddies();
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { FocusChanged(now); });
}

DialogWindow::~DialogWindow() {
  // The widgets go before their views, whose handlers they may still call
  // while they are taken down; nothing they send then goes anywhere.
  takesInput_ = false;
  syncing_ = true;
  for (auto& view : views_) delete view->widget();
  views_.clear();
}

// A label's mnemonic moves the focus to the control after it, whose name
// it is for a screen reader too (a list box or field has no text of its
// own to be called by).
void DialogWindow::SetUpBuddies() {
  for (std::size_t i = 0; i + 1 < views_.size(); ++i) {
    if (state_.controls[i].kind != ControlKind::Static) continue;
    if (state_.controls[i].text.find('~') == std::string::npos) continue;
    // A list's column heading stands between its label and the list.
    const std::size_t labelled = IsListHeading(i + 1) && i + 2 < views_.size() ? i + 2 : i + 1;
    static_cast<StaticView&>(*views_[i]).SetBuddy(views_[labelled]->widget());
    QString name = PlainText(state_.controls[i].text).trimmed();
    if (name.endsWith(':')) name.chop(1);
    views_[labelled]->widget()->setAccessibleName(name);
  }
}

// The status text under a choice ("Configured" under "TCP/IP socket
// access"): a static text without a mnemonic on the next row, a few cells
// in. A screen reader reads it as the choice's description.
std::optional<std::size_t> DialogWindow::StatusOf(std::size_t choice) const {
  const pm::ControlState& c = state_.controls[choice];
  if (c.kind != ControlKind::RadioButton && c.kind != ControlKind::CheckBox) return std::nullopt;
  for (std::size_t i = 0; i < state_.controls.size(); ++i) {
    const pm::ControlState& s = state_.controls[i];
    if (s.kind == ControlKind::Static && s.text.find('~') == std::string::npos && s.y == c.y + 1 && s.x > c.x &&
        s.x <= c.x + kStatusIndent) {
      return i;
    }
  }
  return std::nullopt;
}

QWidget* DialogWindow::ControlWidget(ULONG id) const {
  for (std::size_t i = 0; i < views_.size(); ++i) {
    if (state_.controls[i].id == id) return views_[i]->widget();
  }
  return nullptr;
}

QWidget* DialogWindow::ControlWidgetAt(std::size_t index) const {
  return index < views_.size() ? views_[index]->widget() : nullptr;
}

void DialogWindow::Sync() {
  std::optional<pm::DialogState> state = pm::QueryDialog(dialog_);
  if (!state) return;
  SyncGuard guard(syncing_);
  state_ = std::move(*state);
  setWindowTitle(ToQt(state_.title));
  PlaceOnScreen(grid_.DialogClientSize(state_.cx, state_.cy));
  for (std::size_t i = 0; i < views_.size() && i < state_.controls.size(); ++i) {
    if (IsListHeading(i)) {
      ShowListHeading(i);
    } else {
      views_[i]->Update(state_.controls[i]);
    }
  }
  for (std::size_t i = 0; i < views_.size() && i < state_.controls.size(); ++i) {
    if (auto status = StatusOf(i)) {
      views_[i]->widget()->setAccessibleDescription(PlainText(state_.controls[*status].text));
    }
  }
  setEnabled(state_.enabled);
  if (state_.visible && !isVisible()) show();
  if (!state_.visible && isVisible()) hide();

  if (!takesInput_) return;
  // The dialog itself, or a control that cannot take input, has the focus:
  // the keys go to the first control of the Tab order.
  std::optional<std::size_t> focus = FocusedIndex();
  if (!focus) {
    focus = frontends::FirstTabStop(state_);
    if (focus) WinSetFocus(HWND_DESKTOP, state_.controls[*focus].window);
  }
  // The program moved the focus since the last sync; else the user's stays.
  const HWND wanted = focus ? state_.controls[*focus].window : NULLHANDLE;
  const bool qtFocusHere = focus && views_[*focus]->widget()->isAncestorOf(QApplication::focusWidget());
  if (focus && (wanted != shownFocus_ || !(qtFocusHere || views_[*focus]->widget()->hasFocus()))) {
    views_[*focus]->widget()->setFocus(Qt::OtherFocusReason);
    views_[*focus]->SelectText();
  }
  shownFocus_ = wanted;
}

// Where the window system has the dialog, as large as its cells; within
// the screen's free area, scrolling what does not fit.
void DialogWindow::PlaceOnScreen(QSize client) {
  content_->setFixedSize(client);
  QRect free(QPoint(0, 0), client);
  if (QScreen* shownOn = screen()) free = shownOn->availableGeometry();
  // The window manager's frame: as it is once shown, a title bar's worth before.
  const QSize frame = isVisible() ? frameGeometry().size() - size() : QSize(0, 2 * grid_.cellHeight);
  const QSize room = (free.size() - frame).expandedTo(QSize(1, 1));
  QSize shown = client;
  if (client.width() > room.width() || client.height() > room.height()) {
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    shown = (client + QSize(bar, bar)).boundedTo(room);
  }
  setFixedSize(shown);
  scroll_->setGeometry(QRect(QPoint(0, 0), shown));
  QPoint at = screen_.DialogPosition(state_.x, state_.y, state_.cx, state_.cy, client);
  at.setX(std::clamp(at.x(), free.left(), std::max(free.left(), free.right() + 1 - frame.width() - shown.width())));
  at.setY(std::clamp(at.y(), free.top(), std::max(free.top(), free.bottom() + 1 - frame.height() - shown.height())));
  move(at);
}

void DialogWindow::SetTakesInput(bool takesInput) {
  takesInput_ = takesInput;
  if (!takesInput_) return;
  Sync();
  raise();
  activateWindow();
}

void DialogWindow::Send(const UserEvent& event) {
  if (takesInput_ && !syncing_) sink_(event);
}

// A static text without a mnemonic just before a list box is the heading of
// its blank-padded columns.
bool DialogWindow::IsListHeading(std::size_t index) const {
  const auto& controls = state_.controls;
  return index + 1 < controls.size() && controls[index].kind == ControlKind::Static &&
         controls[index].text.find('~') == std::string::npos && controls[index + 1].kind == ControlKind::ListBox;
}

// In the list's font, and starting where the list's lines start, so that
// its columns stand over theirs.
void DialogWindow::ShowListHeading(std::size_t index) {
  pm::ControlState heading = state_.controls[index];
  const pm::ControlState& list = state_.controls[index + 1];
  heading.font = list.font;
  views_[index]->Update(heading);
  if (heading.font.empty()) return;
  auto* frame = qobject_cast<QFrame*>(views_[index + 1]->widget());
  const int inset = (frame ? frame->frameWidth() : 0) + style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1;
  QWidget* shown = views_[index]->widget();
  const QRect listPlace = grid_.ControlRect(list.x, list.y, list.cx, list.cy);
  shown->setGeometry(listPlace.x() + inset, shown->y(), std::max(shown->width(), shown->sizeHint().width()),
                     shown->height());
}

std::optional<std::size_t> DialogWindow::IndexOfWidget(const QWidget* widget) const {
  for (; widget != nullptr && widget != this; widget = widget->parentWidget()) {
    for (std::size_t i = 0; i < views_.size(); ++i) {
      if (views_[i]->widget() == widget) return i;
    }
  }
  return std::nullopt;
}

std::optional<std::size_t> DialogWindow::FocusedIndex() const {
  for (std::size_t i = 0; i < state_.controls.size(); ++i) {
    if (state_.controls[i].focused && frontends::TakesFocus(state_.controls[i])) return i;
  }
  return std::nullopt;
}

void DialogWindow::FocusControl(std::size_t index, Qt::FocusReason reason) {
  if (index >= views_.size()) return;
  views_[index]->widget()->setFocus(reason);
}

// The user moved the focus (a click, Tab, a mnemonic): the window system
// follows, so that the module sees it where the user does.
void DialogWindow::FocusChanged(QWidget* now) {
  if (syncing_ || !takesInput_ || now == nullptr || now->window() != this) return;
  std::optional<std::size_t> index = IndexOfWidget(now);
  if (!index) return;
  const HWND control = state_.controls[*index].window;
  WinSetFocus(HWND_DESKTOP, control);
  scroll_->ensureWidgetVisible(views_[*index]->widget());
  state_.controls[*index].focused = true;
  for (std::size_t i = 0; i < state_.controls.size(); ++i) {
    if (i != *index) state_.controls[i].focused = false;
  }
  shownFocus_ = control;
}

bool DialogWindow::focusNextPrevChild(bool next) {
  std::optional<std::size_t> to = frontends::NextTabStop(state_, FocusedIndex(), !next);
  if (to) FocusControl(*to, next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
  return true;
}

// Arrow keys move within a group; in a radio group they also check the
// button they come to, as a click would.
void DialogWindow::MoveInGroup(std::size_t from, bool backwards) {
  std::optional<std::size_t> to = frontends::NextInGroup(state_, from, backwards);
  if (!to) return;
  FocusControl(*to, Qt::OtherFocusReason);
  if (state_.controls[*to].kind == ControlKind::RadioButton) {
    Send(EventOf(UserEvent::Kind::Click, state_.controls[*to].id));
  }
}

bool DialogWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
  auto* key = static_cast<QKeyEvent*>(event);
  std::optional<std::size_t> index = IndexOfWidget(qobject_cast<QWidget*>(watched));
  if (!index || views_[*index]->UsesArrowKeys() || key->modifiers() != Qt::NoModifier) {
    return QDialog::eventFilter(watched, event);
  }
  switch (key->key()) {
    case Qt::Key_Up:
    case Qt::Key_Left: MoveInGroup(*index, true); return true;
    case Qt::Key_Down:
    case Qt::Key_Right: MoveInGroup(*index, false); return true;
    default: return QDialog::eventFilter(watched, event);
  }
}

void DialogWindow::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Escape: Send(EventOf(UserEvent::Kind::Escape)); return;
    case Qt::Key_F1: Send(EventOf(UserEvent::Kind::Help)); return;
    default: QDialog::keyPressEvent(event);
  }
}

// The window frame's close button is the system menu's Close: the module
// decides what it does (WinDefDlgProc ends the dialog with DID_CANCEL).
void DialogWindow::closeEvent(QCloseEvent* event) {
  event->ignore();
  Send(EventOf(UserEvent::Kind::Close));
}

}  // namespace desktop

namespace desktop {

// The first dialog drawn is the first one on the screen.
void DialogWindow::paintEvent(QPaintEvent* event) {
  QDialog::paintEvent(event);
  frontends::NoteFirstDialogShown();
}

}  // namespace desktop
