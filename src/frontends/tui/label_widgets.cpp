/*
 * Paints static texts and group boxes from the control's current state, with nothing kept between
 * calls. A disabled control differs only in its colours and in the flag passed to PrintLabel.
 */
#include "frontends/tui/label_widgets.h"

#include <string>
#include <vector>

#include "frontends/common/mnemonic.h"
#include "frontends/tui/draw_text.h"
#include "frontends/tui/text_wrap.h"

namespace tui {

using frontends::ParseLabel;

using finalcut::FPoint;
using finalcut::FString;

void StaticWidget::Draw() {
  const palette::Colors colors = state().enabled ? palette::kDialog : palette::kDisabled;
  if (Height() == 1) {
    PrintLabel(*this, FPoint{1, 1}, state().text, Width(), colors, state().enabled);
    return;
  }
  // Every row of the control is printed, those past the last wrapped line as empty text.
  std::vector<std::string> lines = WrapText(state().text, Width());
  for (std::size_t row = 0; row < Height(); ++row) {
    PrintLabel(*this, FPoint{1, static_cast<int>(row) + 1}, row < lines.size() ? lines[row] : "", Width(), colors,
               state().enabled && row == 0);
  }
}

void FrameWidget::Draw() {
  const palette::Colors colors = state().enabled ? palette::kDialog : palette::kDisabled;
  setColor(colors.fg, colors.bg);
  const std::size_t w = Width();
  const std::size_t h = Height();
  if (w < 2 || h < 2) return;
  std::wstring middle(w - 2, L'─');
  print() << FPoint{1, 1} << FString(L"┌" + middle + L"┐");
  for (std::size_t row = 2; row < h; ++row) {
    print() << FPoint{1, static_cast<int>(row)} << L'│';
    print() << FPoint{static_cast<int>(w), static_cast<int>(row)} << L'│';
  }
  print() << FPoint{1, static_cast<int>(h)} << FString(L"└" + middle + L"┘");
  if (!state().text.empty() && w > 4) {
    // The title starts in column 3 and may take w - 4 cells, so a piece of the frame line remains
    // beside each corner: with w = 20 it ends at column 18 at the latest.
    const std::size_t width = std::min(LabelWidth(state().text) + 2, w - 4);
    PrintLabel(*this, FPoint{3, 1}, " " + ParseLabel(state().text).text + " ", width, colors, false);
  }
}

}  // namespace tui
