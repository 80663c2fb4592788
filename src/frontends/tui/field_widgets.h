// Controls that take typed text: entry fields and spin buttons. Each change
// goes to the window system at once, as the whole new text (entry field) or
// value (spin button); the window system keeps it within the text limit.
#pragma once

#include "frontends/tui/control_widget.h"
#include "frontends/tui/line_edit.h"

namespace tui {

class EntryWidget : public ControlWidget {
 public:
  using ControlWidget::ControlWidget;

  KeyReply OnKey(const Key& key) override;
  bool TakesText() const override { return true; }
  std::optional<finalcut::FPoint> Cursor() const override;
  void FocusGained(FocusWay way) override;
  void FocusLost() override;

 protected:
  void Draw() override;
  void StateChanged() override;
  void Clicked(int x, int y) override;

  // The cells of the text; the rest of the control is the control's own.
  virtual std::size_t FieldWidth() const { return Width(); }
  void DrawField();
  // The text and cursor after key, when key edits; Ignored otherwise.
  EditResult Edit(const Key& key, LineEdit& edit) const;
  KeyReply Refused();
  // What an edit comes to: nothing, a beep, or the cursor moved, each a
  // reply; a changed text is taken (edit_ becomes edited) and no reply is
  // returned, the caller sends what the change means.
  std::optional<KeyReply> Settle(EditResult result, const LineEdit& edited);

  LineEdit edit_;
  std::size_t offset_ = 0;  // first byte of the text shown
};

// The value and its arrows: "  5▲▼". Up and Down (or a click on an arrow)
// step the value within the limits; a typed value goes on as typed, even
// outside the limits, as the window system keeps it.
class SpinWidget : public EntryWidget {
 public:
  using EntryWidget::EntryWidget;

  KeyReply OnKey(const Key& key) override;
  void FocusLost() override;

 protected:
  void Draw() override;
  void StateChanged() override;
  void Clicked(int x, int y) override;
  bool ActsOnEveryClick() const override { return true; }
  std::size_t FieldWidth() const override { return Width() > 2 ? Width() - 2 : 1; }

 private:
  KeyReply Step(int by);
  // Typed, but not a number yet ("" or "-"): shown, not sent.
  bool unsent_ = false;
};

}  // namespace tui
