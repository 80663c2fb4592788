// Views of the controls that hold a list: list boxes and combination boxes.
#pragma once

#include <QComboBox>
#include <QListWidget>

#include "frontends/desktop/control_view.h"

namespace desktop {

class ListBoxView : public ControlView {
 public:
  ListBoxView(DialogWindow& dialog, QWidget* parent, const pm::ControlState& state);
  QWidget* widget() const override { return list_; }
  bool UsesArrowKeys() const override { return true; }

 protected:
  void Show(const pm::ControlState& state) override;

 private:
  QListWidget* list_;
  std::vector<std::string> items_;
};

// An entry field with a list that drops down: typing replaces the text,
// choosing from the list selects an item.
class ComboBoxView : public ControlView {
 public:
  ComboBoxView(DialogWindow& dialog, QWidget* parent, const pm::ControlState& state);
  QWidget* widget() const override { return combo_; }
  void SelectText() override;
  bool UsesArrowKeys() const override { return true; }

 protected:
  void Show(const pm::ControlState& state) override;

 private:
  QComboBox* combo_;
  std::vector<std::string> items_;
};

}  // namespace desktop
