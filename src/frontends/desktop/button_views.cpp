/*
 * Shows texts, frames, buttons and choices as Qt widgets. Each constructor makes its widget as a
 * child of parent, and Show copies the window system's state into it; a click goes the other way,
 * through Send to the dialog. The click handlers hold a bare pointer to their view, so a view must
 * outlive its widget's signals.
 */
#include "frontends/desktop/button_views.h"

#include <QCheckBox>
#include <QRadioButton>

#include "frontends/desktop/label_text.h"
#include "frontends/desktop/radio_accessible.h"

namespace desktop {

using Kind = pm::UserEvent::Kind;

StaticView::StaticView(DialogWindow& dialog, QWidget* parent, const pm::ControlState& state)
    : ControlView(dialog, state), label_(new QLabel(parent)) {
  // Texts of the module are never read as markup.
  label_->setTextFormat(Qt::PlainText);
}

// Call it before the Show that is to count: Show looks at the buddy to choose how "&" is read, and
// a text already set is not redone here.
void StaticView::SetBuddy(QWidget* buddy) { label_->setBuddy(buddy); }

void StaticView::Show(const pm::ControlState& state) {
  // Only a label with a buddy reads "&" as its mnemonic.
  label_->setText(label_->buddy() ? MnemonicText(state.text) : PlainText(state.text));
}

FrameView::FrameView(DialogWindow& dialog, QWidget* parent, const pm::ControlState& state)
    : ControlView(dialog, state), frame_(new QGroupBox(parent)) {
  frame_->setFocusPolicy(Qt::NoFocus);
}

void FrameView::Show(const pm::ControlState& state) {
  frame_->setTitle(PlainText(state.text));
  // Behind the controls it surrounds, whatever the order they came in.
  frame_->lower();
}

PushButtonView::PushButtonView(DialogWindow& dialog, QWidget* parent, const pm::ControlState& state)
    : ControlView(dialog, state), button_(new QPushButton(parent)) {
  button_->setFocusPolicy(Qt::StrongFocus);
  QObject::connect(button_, &QPushButton::clicked, [this] { Send(Kind::Press); });
}

void PushButtonView::Show(const pm::ControlState& state) {
  button_->setText(MnemonicText(state.text));
  button_->setDefault(state.isDefault);
}

CheckableView::CheckableView(DialogWindow& dialog, QWidget* parent, const pm::ControlState& state)
    : ControlView(dialog, state) {
  if (state.kind == pm::ControlKind::RadioButton) {
    auto* radio = new QRadioButton(parent);
    // Qt would otherwise let only one radio button under the same parent be checked, across the
    // dialog's separate groups, and would refuse to uncheck the checked one.
    radio->setAutoExclusive(false);
    MarkRadioButton(*radio);
    button_ = radio;
  } else {
    button_ = new QCheckBox(parent);
  }
  button_->setFocusPolicy(Qt::StrongFocus);
  // Qt emits clicked for the user's click but not for setChecked, so Show does not come back as an
  // event; toggled would fire for both.
  QObject::connect(button_, &QAbstractButton::clicked, [this] { Send(Kind::Click); });
}

void CheckableView::Show(const pm::ControlState& state) {
  button_->setText(MnemonicText(state.text));
  // Qt has already flipped the button at the click; this puts back what the window system holds if
  // it decided otherwise.
  button_->setChecked(state.checked);
}

}  // namespace desktop
