// A dialog as a top-level window: its title, its place on the screen from
// the window system's desktop cells, a view for each control of its
// template, and the keys of a dialog (Tab order and radio groups as the
// template has them, arrows within a group, Enter for the default button,
// Esc, F1, mnemonics with Alt). Closing it from the window frame is the
// system menu's Close. Only the dialog that waits for input sends events.
#pragma once

#include <QDialog>
#include <QScrollArea>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "frontends/desktop/cell_grid.h"
#include "frontends/desktop/control_view.h"
#include "platform/pm/window_system.h"

namespace desktop {

class DialogWindow : public QDialog {
 public:
  using EventSink = std::function<void(const pm::UserEvent&)>;

  DialogWindow(HWND dialog, const CellGrid& grid, EventSink sink, QWidget* owner);
  ~DialogWindow() override;

  HWND handle() const { return dialog_; }
  const pm::DialogState& state() const { return state_; }
  const CellGrid& grid() const { return grid_; }

  // Title, place, visibility and every control as the window system has
  // them now; the keyboard focus where the window system has it.
  void Sync();
  void SetTakesInput(bool takesInput);

  // From the views: an event of the user, sent on while the dialog takes
  // input and is not being synced.
  void Send(const pm::UserEvent& event);

  // The widget of control id (the first one, for labels that share id 0);
  // null when the dialog has no such control.
  QWidget* ControlWidget(ULONG id) const;
  // The widget of state().controls[index]; null past the end.
  QWidget* ControlWidgetAt(std::size_t index) const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  bool focusNextPrevChild(bool next) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::optional<std::size_t> IndexOfWidget(const QWidget* widget) const;
  std::optional<std::size_t> FocusedIndex() const;
  void FocusControl(std::size_t index, Qt::FocusReason reason);
  void FocusChanged(QWidget* now);
  void MoveInGroup(std::size_t from, bool backwards);
  void SetUpBuddies();
  bool IsListHeading(std::size_t index) const;
  std::optional<std::size_t> StatusOf(std::size_t choice) const;
  void ShowListHeading(std::size_t index);
  void PlaceOnScreen(QSize client);

  HWND dialog_;
  // The controls stand on content_; a dialog larger than the screen (a
  // large font, a scale factor) scrolls in its window.
  QScrollArea* scroll_;
  QWidget* content_;
  CellGrid screen_;  // the desktop's cells, where the window system places dialogs
  CellGrid grid_;    // this dialog's own cells, wide enough for its texts
  EventSink sink_;
  pm::DialogState state_;
  std::vector<std::unique_ptr<ControlView>> views_;  // as state_.controls
  HWND shownFocus_ = NULLHANDLE;                     // the window system's focus at the last sync
  bool takesInput_ = false;
  bool syncing_ = false;
};

}  // namespace desktop
