/*
 * Covers the whole terminal with a centred message that names its present size and the size
 * needed. Place stores the size before it redraws, because draw computes the text and its position
 * from the stored values.
 */
#include "frontends/tui/size_notice.h"

#include <csignal>
#include <string>
#include <vector>

#include "frontends/tui/palette.h"

namespace tui {

using finalcut::FPoint;
using finalcut::FSize;
using finalcut::FString;

SizeNotice::SizeNotice(finalcut::FWidget* root) : FWindow(root) {
  setAlwaysOnTop(true);
  unsetShadow();
}

void SizeNotice::Place(std::size_t columns, std::size_t rows) {
  columns_ = columns;
  rows_ = rows;
  setGeometry(FPoint{1, 1}, FSize{columns, rows}, false);
  redraw();
}

void SizeNotice::draw() {
  setColor(palette::kDialog.fg, palette::kDialog.bg);
  clearArea();
  const std::vector<std::string> lines = {
      "The terminal is too small.",
      "It has " + std::to_string(columns_) + " x " + std::to_string(rows_) + " cells;",
      "the dialogs need " + std::to_string(kNeededColumns) + " x " + std::to_string(kNeededRows) + ".",
      "Make it larger to go on.",
  };
  // On 60 x 20 cells the four lines start at row (20 - 4) / 2 + 1 = 9, and the first, 26
  // characters long, at column 18. The comparison comes first because an unsigned subtraction
  // would wrap around on a tiny terminal.
  int row = rows_ > lines.size() ? static_cast<int>((rows_ - lines.size()) / 2) + 1 : 1;
  for (const std::string& line : lines) {
    int column = columns_ > line.size() ? static_cast<int>((columns_ - line.size()) / 2) + 1 : 1;
    print() << FPoint{column, row++} << FString(line);
  }
}

// Keys go nowhere until the terminal is large enough; Ctrl-C still ends the
// run.
void SizeNotice::onKeyPress(finalcut::FKeyEvent* event) {
  event->accept();
  if (event->key() == finalcut::FKey::Ctrl_c) std::raise(SIGINT);
}

}  // namespace tui
