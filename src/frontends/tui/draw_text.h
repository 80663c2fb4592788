// Drawing texts of the window system in a widget: the machine's code page
// on the terminal, the mnemonic letter marked, cut or filled to a width.
#pragma once

#include <final/final.h>

#include <string_view>

#include "frontends/tui/palette.h"

namespace tui {

// The text at `at`, exactly width cells (cut, or filled with blanks).
void PrintCells(finalcut::FWidget& widget, finalcut::FPoint at, std::string_view text, std::size_t width);

// A control text with "~" marks: the marked letter in the mnemonic colour
// and underlined, unless dimmed; then filled with blanks to width.
void PrintLabel(finalcut::FWidget& widget, finalcut::FPoint at, std::string_view marked, std::size_t width,
                palette::Colors colors, bool markMnemonic);

// The length of a control text on the screen, without its "~" marks.
std::size_t LabelWidth(std::string_view marked);

}  // namespace tui
