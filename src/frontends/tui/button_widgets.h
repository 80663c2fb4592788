// Push buttons, radio buttons and check boxes: Space or a click presses or
// clicks them, Enter presses a push button that has the focus.
#pragma once

#include "frontends/tui/control_widget.h"

namespace tui {

// "[ Label ]" across the control's width; the default button in bright
// letters, the focused one in the focus colours.
class PushButtonWidget : public ControlWidget {
 public:
  using ControlWidget::ControlWidget;
  KeyReply OnKey(const Key& key) override;
  std::optional<finalcut::FPoint> Cursor() const override;

 protected:
  void Draw() override;
  void Clicked(int x, int y) override;
};

// "(•) Label" and "[X] Label".
class CheckWidget : public ControlWidget {
 public:
  using ControlWidget::ControlWidget;
  KeyReply OnKey(const Key& key) override;
  std::optional<finalcut::FPoint> Cursor() const override;

 protected:
  void Draw() override;
  void Clicked(int x, int y) override;
};

}  // namespace tui
