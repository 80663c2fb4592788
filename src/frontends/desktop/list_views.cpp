/*
 * Mirrors the window system's lists in Qt widgets and reports the user's choices and typing back
 * through Send. Show refills a widget only when the items differ from the copy kept last time,
 * then sets the selection or text. The signal handlers connected in the constructors carry events
 * the other way.
 */
#include "frontends/desktop/list_views.h"

#include <QLineEdit>

#include "frontends/desktop/field_views.h"
#include "frontends/desktop/qt_text.h"

namespace desktop {

using Kind = pm::UserEvent::Kind;

namespace {

// Lines padded with blanks to their columns show without the blanks at
// their end, which would only scroll the list sideways.
QStringList ItemTexts(const std::vector<std::string>& items) {
  QStringList texts;
  for (const std::string& item : items) {
    QString text = ToQt(item);
    while (text.endsWith(' ')) text.chop(1);
    // Each item gives exactly one line, even an all-blank one that ends up empty, so rows keep
    // matching the window system's indexes.
    texts << text;
  }
  return texts;
}

}  // namespace

ListBoxView::ListBoxView(DialogWindow& dialog, QWidget* parent, const pm::ControlState& state)
    : ControlView(dialog, state), list_(new QListWidget(parent)) {
  list_->setFocusPolicy(Qt::StrongFocus);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setUniformItemSizes(true);
  QObject::connect(list_, &QListWidget::currentRowChanged, [this](int row) {
    // Row -1 means that no row is current, as after emptying the list, and is not a choice to
    // report.
    if (row >= 0) Send(Kind::Select, {}, row);
  });
  // A click on the item that is selected already selects it again, as in
  // the window system's list boxes.
  QObject::connect(list_, &QListWidget::itemClicked, [this](QListWidgetItem* item) {
    const int row = list_->row(item);
    if (row >= 0 && row == this->state().selection) Send(Kind::Select, {}, row);
  });
}

void ListBoxView::Show(const pm::ControlState& state) {
  if (state.items != items_) {
    items_ = state.items;
    list_->clear();
    list_->addItems(ItemTexts(items_));
  }
  const int selection = state.selection == LIT_NONE ? -1 : static_cast<int>(state.selection);
  if (list_->currentRow() != selection) list_->setCurrentRow(selection);
  if (selection < 0) list_->clearSelection();
}

ComboBoxView::ComboBoxView(DialogWindow& dialog, QWidget* parent, const pm::ControlState& state)
    : ControlView(dialog, state), combo_(new QComboBox(parent)) {
  // This must come first: a combo box that is not editable has no line edit, and lineEdit() below
  // would be null.
  combo_->setEditable(true);
  combo_->setInsertPolicy(QComboBox::NoInsert);
  combo_->setFocusPolicy(Qt::StrongFocus);
  QObject::connect(combo_->lineEdit(), &QLineEdit::textEdited,
                   [this](const QString& text) { Send(Kind::Type, FromQt(text)); });
  QObject::connect(combo_, &QComboBox::activated, [this](int index) { Send(Kind::Select, {}, index); });
}

void ComboBoxView::SelectText() { combo_->lineEdit()->selectAll(); }

void ComboBoxView::Show(const pm::ControlState& state) {
  if (state.items != items_) {
    items_ = state.items;
    combo_->clear();
    combo_->addItems(ItemTexts(items_));
  }
  // This must come last, because clearing and refilling the combo box also change its edit field.
  ShowFieldText(*combo_->lineEdit(), state);
}

}  // namespace desktop
