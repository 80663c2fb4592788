#include "frontends/desktop/field_views.h"

#include <charconv>

#include "frontends/desktop/qt_text.h"

namespace desktop {

using Kind = pm::UserEvent::Kind;

namespace {

constexpr int kDefaultTextLimit = 32;

}  // namespace

void ShowFieldText(QLineEdit& field, const pm::ControlState& state) {
  // The limit has to come first, since setText cuts the text to the limit in force.
  field.setMaxLength(state.textLimit > 0 ? state.textLimit : kDefaultTextLimit);
  const QString text = ToQt(state.text);
  if (field.text() == text) return;
  const int cursor = field.cursorPosition();
  field.setText(text);
  field.setCursorPosition(std::min(cursor, static_cast<int>(text.size())));
}

EntryView::EntryView(DialogWindow& dialog, QWidget* parent, const pm::ControlState& state)
    : ControlView(dialog, state), field_(new QLineEdit(parent)) {
  field_->setFocusPolicy(Qt::StrongFocus);
  QObject::connect(field_, &QLineEdit::textEdited, [this](const QString& text) { Send(Kind::Type, FromQt(text)); });
}

void EntryView::Show(const pm::ControlState& state) { ShowFieldText(*field_, state); }

SpinView::SpinView(DialogWindow& dialog, QWidget* parent, const pm::ControlState& state)
    : ControlView(dialog, state), spin_(new QSpinBox(parent)) {
  spin_->setFocusPolicy(Qt::StrongFocus);
  // Return makes the spin box report its value again, changed or not; only
  // a value the window system does not have yet is the user's.
  QObject::connect(spin_, &QSpinBox::valueChanged, [this](int value) {
    if (value != ShownValue(this->state())) Send(Kind::Spin, {}, value);
  });
}

// The field shows what was typed; the window system reads it as a number.
int SpinView::ShownValue(const pm::ControlState& state) {
  int value = state.spinValue;
  std::from_chars(state.text.data(), state.text.data() + state.text.size(), value);
  return value;
}

void SpinView::Show(const pm::ControlState& state) {
  spin_->setRange(state.spinMin, state.spinMax);
  const int value = ShownValue(state);
  if (spin_->value() != value) spin_->setValue(value);
}

}  // namespace desktop
