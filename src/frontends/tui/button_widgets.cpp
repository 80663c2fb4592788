/*
 * Draws push buttons, check boxes and radio buttons on a text terminal and turns Space or a mouse
 * click into an event. A key is answered through the returned KeyReply, while a click goes through
 * FocusAndSend; both carry an event made by EventFor. Neither path changes the mark here: Draw
 * shows what the control's state says.
 */
#include "frontends/tui/button_widgets.h"

#include <string>

#include "frontends/common/mnemonic.h"
#include "frontends/tui/draw_text.h"

namespace tui {

using finalcut::FPoint;
using finalcut::FString;
using Kind = pm::UserEvent::Kind;

namespace {

// The order matters: disabled wins over focus, and focus over the default button's colors.
palette::Colors ButtonColors(const pm::ControlState& state, bool focused) {
  if (!state.enabled) return palette::kDisabled;
  if (focused) return palette::kFocus;
  return state.isDefault ? palette::kDefaultButton : palette::kButton;
}

}  // namespace

KeyReply PushButtonWidget::OnKey(const Key& key) {
  if (key.IsChar(' ')) return KeyReply::Send(EventFor(Kind::Press));
  return KeyReply::Unhandled();
}

std::optional<FPoint> PushButtonWidget::Cursor() const { return std::nullopt; }

void PushButtonWidget::Draw() {
  const palette::Colors colors = ButtonColors(state(), focused());
  const std::size_t width = Width();
  // The guard keeps the unsigned subtraction from wrapping. At width 10 a 4-column label has inner
  // 8 and before 2, so it starts at column 4, between brackets at 1 and 10.
  const std::size_t inner = width >= 2 ? width - 2 : 0;
  const std::size_t text = std::min(LabelWidth(state().text), inner);
  const std::size_t before = (inner - text) / 2;
  setColor(colors.fg, colors.bg);
  setBold(state().enabled && state().isDefault);
  print() << FPoint{1, 1} << FString("[" + std::string(before, ' '));
  PrintLabel(*this, FPoint{static_cast<int>(before) + 2, 1}, state().text, inner - before, colors, state().enabled);
  setColor(colors.fg, colors.bg);
  print() << FPoint{static_cast<int>(width), 1} << L']';
  setBold(false);
}

void PushButtonWidget::Clicked(int, int) { FocusAndSend(EventFor(Kind::Press)); }

KeyReply CheckWidget::OnKey(const Key& key) {
  if (key.IsChar(' ')) return KeyReply::Send(EventFor(Kind::Click));
  return KeyReply::Unhandled();
}

// On the mark, as a terminal cursor shows where Space acts.
std::optional<FPoint> CheckWidget::Cursor() const { return FPoint{1, 0}; }

void CheckWidget::Draw() {
  const bool radio = state().kind == pm::ControlKind::RadioButton;
  const palette::Colors box = state().enabled ? palette::kDialog : palette::kDisabled;
  setColor(box.fg, box.bg);
  // Each mark is four columns wide with its blank, which is why the label starts at column 5 and
  // has Width() - 4 columns.
  std::wstring mark = radio ? (state().checked ? L"(•) " : L"( ) ") : (state().checked ? L"[X] " : L"[ ] ");
  print() << FPoint{1, 1} << FString(mark);
  const std::size_t width = Width() > 4 ? Width() - 4 : 0;
  const palette::Colors label = !state().enabled ? palette::kDisabled : focused() ? palette::kFocus : palette::kDialog;
  const std::size_t shown = std::min(LabelWidth(state().text), width);
  PrintLabel(*this, FPoint{5, 1}, state().text, shown, label, state().enabled);
  // The focus color covers only the label; the rest of the row is blanked in the dialog's colors,
  // or the disabled ones.
  if (shown < width) {
    setColor(box.fg, box.bg);
    print() << FString(std::string(width - shown, ' '));
  }
}

void CheckWidget::Clicked(int, int) { FocusAndSend(EventFor(Kind::Click)); }

}  // namespace tui
