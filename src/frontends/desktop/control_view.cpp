/*
 * Holds what the views of all control kinds share. Update stores the new state, sets the widget's
 * place, font and flags, and leaves the content to the kind's Show; Send goes the other way and
 * hands the user's input to the dialog. MakeControlView picks the class for a control's kind.
 */
#include "frontends/desktop/control_view.h"

#include <QFontDatabase>

#include "frontends/desktop/button_views.h"
#include "frontends/desktop/dialog_window.h"
#include "frontends/desktop/field_views.h"
#include "frontends/desktop/list_views.h"

namespace desktop {

using pm::ControlKind;

// The widget does not exist yet here, as the derived constructor makes it. It gets its place and
// content only at the first Update.
ControlView::ControlView(DialogWindow& dialog, const pm::ControlState& state) : dialog_(dialog), state_(state) {}

// The widget is not deleted here: DialogWindow deletes it before it drops the view.
ControlView::~ControlView() = default;

void ControlView::Update(const pm::ControlState& state) {
  state_ = state;
  QWidget* shown = widget();
  const CellGrid& grid = dialog_.grid();
  QRect place = grid.ControlRect(state.x, state.y, state.cx, state.cy);
  // A one-line control keeps its own height, in the middle of its row, so
  // that controls on rows next to each other keep a gap.
  if (state.cy <= 1) {
    // Never taller than the row: in a row of 30 pixels a control that wants 24 is placed 3 below
    // the row's top, and one that wants 40 gets 30.
    const int height = std::min(place.height(), shown->sizeHint().height());
    place = QRect(place.x(), place.y() + (place.height() - height) / 2, place.width(), height);
  }
  shown->setGeometry(place);
  shown->setEnabled(state.enabled);
  shown->setVisible(state.visible);
  shown->setFont(ControlFont(state.font, dialog_.font()));
  Show(state);
}

// The event carries the control's id from the last stored state. The dialog also drops it while
// another window has the input.
void ControlView::Send(pm::UserEvent::Kind kind, std::string text, LONG number) {
  pm::UserEvent event;
  event.kind = kind;
  event.control = state_.id;
  event.text = std::move(text);
  event.number = number;
  dialog_.Send(event);
}

QFont ControlFont(const std::string& fontNameSize, const QFont& dialogFont) {
  // Any name containing "Monospaced" counts, in exactly this spelling; the size in front of it is
  // ignored. Other names, and an empty one, give the dialog's font.
  if (fontNameSize.find("Monospaced") == std::string::npos) return dialogFont;
  QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  fixed.setPointSizeF(dialogFont.pointSizeF());
  return fixed;
}

std::unique_ptr<ControlView> MakeControlView(DialogWindow& dialog, QWidget* parent, const pm::ControlState& state) {
  switch (state.kind) {
    // DialogWindow casts the view of a Static control to StaticView without checking, so this kind
    // must keep this class.
    case ControlKind::Static: return std::make_unique<StaticView>(dialog, parent, state);
    case ControlKind::Frame: return std::make_unique<FrameView>(dialog, parent, state);
    case ControlKind::PushButton: return std::make_unique<PushButtonView>(dialog, parent, state);
    case ControlKind::RadioButton:
    case ControlKind::CheckBox: return std::make_unique<CheckableView>(dialog, parent, state);
    case ControlKind::EntryField: return std::make_unique<EntryView>(dialog, parent, state);
    case ControlKind::SpinButton: return std::make_unique<SpinView>(dialog, parent, state);
    case ControlKind::ListBox: return std::make_unique<ListBoxView>(dialog, parent, state);
    case ControlKind::ComboBox: return std::make_unique<ComboBoxView>(dialog, parent, state);
  }
  // A kind without a case above is shown as a plain text that sends no events, so the caller
  // always gets a view.
  return std::make_unique<StaticView>(dialog, parent, state);
}

}  // namespace desktop
