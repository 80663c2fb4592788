// Where a window shown over the dialogs (a message box, the help window)
// goes: its own place, grown where a frame beneath (a dialog's, a list
// box's) would otherwise run beside one of its edges, a cell or two outside
// it. Such a sliver of another frame reads as a stray edge; grown, the
// window's frame lies on that frame's line, and what is left of the other
// frame goes on in the same line.
#pragma once

#include <vector>

namespace tui {

// Cells of the desktop, from 0, frame included.
struct CellRect {
  int x = 0, y = 0, width = 0, height = 0;
  int Right() const { return x + width - 1; }
  int Bottom() const { return y + height - 1; }
  bool operator==(const CellRect&) const = default;
};

// The desktop as the terminal shows it: the rows above the key line of an
// 80 x 24 terminal.
CellRect DesktopCells();

// over, grown until no edge of a rectangle of beneath lies one or two cells
// outside an edge of it, alongside; never beyond the desktop.
CellRect CoverSlivers(CellRect over, const std::vector<CellRect>& beneath);

}  // namespace tui
