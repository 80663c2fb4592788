// Views of the controls that show a text: static texts, group frames, push
// buttons, radio buttons and check boxes.
#pragma once

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "frontends/desktop/control_view.h"

namespace desktop {

class StaticView : public ControlView {
 public:
  StaticView(DialogWindow& dialog, QWidget* parent, const pm::ControlState& state);
  QWidget* widget() const override { return label_; }
  // The control a label's mnemonic moves the focus to.
  void SetBuddy(QWidget* buddy);

 protected:
  void Show(const pm::ControlState& state) override;

 private:
  QLabel* label_;
};

class FrameView : public ControlView {
 public:
  FrameView(DialogWindow& dialog, QWidget* parent, const pm::ControlState& state);
  QWidget* widget() const override { return frame_; }

 protected:
  void Show(const pm::ControlState& state) override;

 private:
  QGroupBox* frame_;
};

class PushButtonView : public ControlView {
 public:
  PushButtonView(DialogWindow& dialog, QWidget* parent, const pm::ControlState& state);
  QWidget* widget() const override { return button_; }

 protected:
  void Show(const pm::ControlState& state) override;

 private:
  QPushButton* button_;
};

// Radio buttons and check boxes. The window system checks and unchecks
// them (a radio group included); a click only tells it so.
class CheckableView : public ControlView {
 public:
  CheckableView(DialogWindow& dialog, QWidget* parent, const pm::ControlState& state);
  QWidget* widget() const override { return button_; }

 protected:
  void Show(const pm::ControlState& state) override;

 private:
  QAbstractButton* button_;
};

}  // namespace desktop
