/*
 * Gives screen readers a name, a checked state and a press action for marked radio buttons.
 * MarkRadioButton leaves a dynamic property on the button, and the installed factory tests it when
 * Qt asks for an interface; a null answer lets Qt fall back to its own. Mark a button before Qt
 * first asks about it, since Qt caches the interface.
 */
#include "frontends/desktop/radio_accessible.h"

#include <QAccessibleWidget>
#include <QRadioButton>
#include <QRegularExpression>

namespace desktop {

namespace {

constexpr const char* kMark = "kade-radio-button";

class RadioAccessible : public QAccessibleWidget {
 public:
  explicit RadioAccessible(QRadioButton* button) : QAccessibleWidget(button, QAccessible::RadioButton) {
    addControllingSignal(QStringLiteral("toggled(bool)"));
  }

  QString text(QAccessible::Text kind) const override {
    if (kind == QAccessible::Name && widget()->accessibleName().isEmpty()) {
      QString name = button()->text();
      // Takes out the "&" before a letter and the last of each run, so "&Save && exit" is "Save &
      // exit" already; the replace below shortens longer runs.
      name.remove(QRegularExpression("&(?!&)"));
      return name.replace("&&", "&");
    }
    return QAccessibleWidget::text(kind);
  }

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.checkable = true;
    state.checked = button()->isChecked();
    return state;
  }

  QStringList actionNames() const override { return {pressAction()}; }
  void doAction(const QString& action) override {
    if (action == pressAction() && button()->isEnabled()) button()->click();
  }

 private:
  QRadioButton* button() const { return static_cast<QRadioButton*>(widget()); }
};

QAccessibleInterface* RadioFactory(const QString& className, QObject* object) {
  if (className != QLatin1String("QRadioButton") || !object->property(kMark).toBool()) return nullptr;
  return new RadioAccessible(static_cast<QRadioButton*>(object));
}

}  // namespace

void InstallRadioAccessibility() { QAccessible::installFactory(RadioFactory); }

void MarkRadioButton(QRadioButton& button) { button.setProperty(kMark, true); }

}  // namespace desktop
