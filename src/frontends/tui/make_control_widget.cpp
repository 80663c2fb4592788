/*
 * Picks the widget class for a control by its kind and hands the caller ownership of the new
 * widget.
 */
#include "frontends/tui/button_widgets.h"
#include "frontends/tui/control_widget.h"
#include "frontends/tui/field_widgets.h"
#include "frontends/tui/label_widgets.h"
#include "frontends/tui/list_widgets.h"

namespace tui {

std::unique_ptr<ControlWidget> MakeControlWidget(DialogWindow& dialog, const pm::ControlState& state) {
  using pm::ControlKind;
  switch (state.kind) {
    case ControlKind::Static: return std::make_unique<StaticWidget>(dialog, state);
    case ControlKind::Frame: return std::make_unique<FrameWidget>(dialog, state);
    case ControlKind::PushButton: return std::make_unique<PushButtonWidget>(dialog, state);
    // Both kinds share one class, which receives the kind as part of state.
    case ControlKind::RadioButton:
    case ControlKind::CheckBox: return std::make_unique<CheckWidget>(dialog, state);
    case ControlKind::EntryField: return std::make_unique<EntryWidget>(dialog, state);
    case ControlKind::SpinButton: return std::make_unique<SpinWidget>(dialog, state);
    case ControlKind::ListBox: return std::make_unique<ListBoxWidget>(dialog, state);
    case ControlKind::ComboBox: return std::make_unique<ComboWidget>(dialog, state);
  }
  // Reached for a kind without a case above. It falls back to a static text, so the caller gets a
  // widget and not a null pointer.
  return std::make_unique<StaticWidget>(dialog, state);
}

}  // namespace tui
