// Controls with a list: list boxes, in the terminal's monospaced cells, and
// combination boxes, whose list drops down over the controls below them.
#pragma once

#include <memory>

#include "frontends/tui/field_widgets.h"

namespace tui {

// A framed list of h - 2 lines of w - 2 columns that scrolls both ways; the
// arrow keys, Page Up, Page Down, Home, End, a click and a first letter
// select an item.
class ListBoxWidget : public ControlWidget {
 public:
  using ControlWidget::ControlWidget;

  KeyReply OnKey(const Key& key) override;
  bool TakesText() const override { return true; }
  std::optional<finalcut::FPoint> Cursor() const override;

 protected:
  void Draw() override;
  void StateChanged() override;
  void Clicked(int x, int y) override;
  void Wheel(bool up) override;

 private:
  std::size_t Lines() const { return Height() > 2 ? Height() - 2 : 1; }
  std::size_t Columns() const { return Width() > 2 ? Width() - 2 : 1; }

  std::size_t top_ = 0;   // first item shown
  std::size_t left_ = 0;  // first column shown
};

class ListPopup;

// The entry field of a combination box with "▼" after it. Down (or Alt-Down,
// or a click on the arrow) opens its list; there the arrows move, Enter or
// Space selects, Esc closes.
class ComboWidget : public EntryWidget {
 public:
  ComboWidget(DialogWindow& dialog, const pm::ControlState& state);
  ~ComboWidget() override;

  KeyReply OnKey(const Key& key) override;
  void FocusLost() override;
  std::optional<finalcut::FPoint> Cursor() const override;

  // From the open list: item chosen with the mouse.
  void Chosen(LONG item);

 protected:
  void Draw() override;
  void Clicked(int x, int y) override;
  std::size_t FieldWidth() const override { return Width() > 1 ? Width() - 1 : 1; }

 private:
  void Open();
  void Close();
  KeyReply ChooseHighlighted();

  std::unique_ptr<ListPopup> popup_;
};

}  // namespace tui
