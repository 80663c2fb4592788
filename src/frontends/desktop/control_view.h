// One view per control kind: a Qt widget that shows the control as the
// window system has it (Update after every handled message) and turns the
// user's clicks and typing into the user events its dialog sends on. A view
// keeps nothing of the control's state that the window system does not.
#pragma once

#include <QWidget>
#include <memory>

#include "platform/pm/window_system.h"

namespace desktop {

class DialogWindow;

class ControlView {
 public:
  ControlView(DialogWindow& dialog, const pm::ControlState& state);
  virtual ~ControlView();
  ControlView(const ControlView&) = delete;
  ControlView& operator=(const ControlView&) = delete;

  virtual QWidget* widget() const = 0;
  const pm::ControlState& state() const { return state_; }

  // Place, visibility, enabled state, then what the kind shows.
  void Update(const pm::ControlState& state);

  // The widget uses the arrow keys itself (lists, fields); elsewhere they
  // move within the control's group.
  virtual bool UsesArrowKeys() const { return false; }

  // The program gave the control the focus: a field's text is selected, as
  // after Tab, so that what is typed replaces it.
  virtual void SelectText() {}

 protected:
  virtual void Show(const pm::ControlState& state) = 0;
  // An event of kind for this control; dropped while the dialog syncs.
  void Send(pm::UserEvent::Kind kind, std::string text = {}, LONG number = 0);
  DialogWindow& dialog() { return dialog_; }

 private:
  DialogWindow& dialog_;
  pm::ControlState state_;
};

// The view of a control's kind, its widget a child of parent.
std::unique_ptr<ControlView> MakeControlView(DialogWindow& dialog, QWidget* parent, const pm::ControlState& state);

// The font of a control: the dialog's, or the fixed-pitch system font
// where the program asked for a monospaced one (PP_FONTNAMESIZE
// "10.System Monospaced"), at the dialog font's size so that it keeps to
// the cells.
QFont ControlFont(const std::string& fontNameSize, const QFont& dialogFont);

}  // namespace desktop
