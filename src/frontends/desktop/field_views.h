// Views of the controls that take typed text: entry fields and spin buttons.
// What is typed goes to the window system at once, which keeps it within
// the control's text limit and tells the dialog; the field then shows what
// the window system kept.
#pragma once

#include <QLineEdit>
#include <QSpinBox>

#include "frontends/desktop/control_view.h"

namespace desktop {

class EntryView : public ControlView {
 public:
  EntryView(DialogWindow& dialog, QWidget* parent, const pm::ControlState& state);
  QWidget* widget() const override { return field_; }
  void SelectText() override { field_->selectAll(); }
  bool UsesArrowKeys() const override { return true; }

 protected:
  void Show(const pm::ControlState& state) override;

 private:
  QLineEdit* field_;
};

class SpinView : public ControlView {
 public:
  SpinView(DialogWindow& dialog, QWidget* parent, const pm::ControlState& state);
  QWidget* widget() const override { return spin_; }
  void SelectText() override { spin_->selectAll(); }
  bool UsesArrowKeys() const override { return true; }

 protected:
  void Show(const pm::ControlState& state) override;

 private:
  static int ShownValue(const pm::ControlState& state);

  QSpinBox* spin_;
};

// A text field as the window system keeps it: its text where it differs,
// the cursor kept where it was, and the limit (the system's 32 for 0).
void ShowFieldText(QLineEdit& field, const pm::ControlState& state);

}  // namespace desktop
