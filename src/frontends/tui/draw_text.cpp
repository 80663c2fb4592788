/*
 * Prints code page text in a fixed number of cells, converting it to wide characters only after it
 * is cut. Widths are counted in code page bytes, one to a cell.
 */
#include "frontends/tui/draw_text.h"

#include <string>

#include "frontends/common/mnemonic.h"
#include "platform/nls/nls.h"

namespace tui {

using frontends::LabelText;
using frontends::ParseLabel;

using finalcut::FString;

void PrintCells(finalcut::FWidget& widget, finalcut::FPoint at, std::string_view text, std::size_t width) {
  std::string cells(text.substr(0, nls::FitLength(text, width)));
  // Blanks overwrite what a longer text left in these cells.
  cells.resize(width, ' ');
  widget.print() << at << FString(nls::ToWide(cells));
}

std::size_t LabelWidth(std::string_view marked) { return ParseLabel(marked).text.size(); }

void PrintLabel(finalcut::FWidget& widget, finalcut::FPoint at, std::string_view marked, std::size_t width,
                palette::Colors colors, bool markMnemonic) {
  LabelText label = ParseLabel(marked);
  std::string text = label.text.substr(0, nls::FitLength(label.text, width));
  widget.setColor(colors.fg, colors.bg);
  widget.print() << at;
  // A mnemonic beyond the cut is not marked: "Options" cut to "Opt" with its mark at index 4
  // prints plain.
  if (markMnemonic && label.mnemonic && *label.mnemonic < text.size()) {
    const std::size_t m = *label.mnemonic;
    // The marked character may take more than one byte and must be converted whole.
    const std::size_t length = nls::CharLength(text, m);
    widget.print() << FString(nls::ToWide(text.substr(0, m)));
    widget.setColor(palette::kMnemonic.fg, colors.bg);
    widget.setUnderline(true);
    widget.print() << FString(nls::ToWide(text.substr(m, length)));
    widget.setUnderline(false);
    // The label's colours come back for the rest of the text and the blanks after it.
    widget.setColor(colors.fg, colors.bg);
    widget.print() << FString(nls::ToWide(text.substr(m + length)));
  } else {
    widget.print() << FString(nls::ToWide(text));
  }
  if (text.size() < width) widget.print() << FString(std::string(width - text.size(), ' '));
}

}  // namespace tui
