// Controls that only show something: static texts and group boxes.
#pragma once

#include "frontends/tui/control_widget.h"

namespace tui {

// A static text, on as many lines as the control has; its mnemonic moves
// the focus to the control after it.
class StaticWidget : public ControlWidget {
 public:
  using ControlWidget::ControlWidget;

 protected:
  void Draw() override;
};

// A group box: a frame with its text in the top line.
class FrameWidget : public ControlWidget {
 public:
  using ControlWidget::ControlWidget;

 protected:
  void Draw() override;
};

}  // namespace tui
