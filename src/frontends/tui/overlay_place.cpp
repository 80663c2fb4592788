#include "frontends/tui/overlay_place.h"

#include <algorithm>

#include "platform/pm/window_system.h"

namespace tui {

namespace {

constexpr int kSliver = 2;  // cells of a frame beside another that read as a stray edge

bool Overlap(int first, int last, int otherFirst, int otherLast) { return first <= otherLast && otherFirst <= last; }

}  // namespace

// The key line takes the 24th row, the last of the usual terminal.
CellRect DesktopCells() {
  return {0, 0, static_cast<int>(pm::kDesktopWidth), static_cast<int>(pm::kDesktopHeight) - 2};
}

CellRect CoverSlivers(CellRect over, const std::vector<CellRect>& beneath) {
  const CellRect desktop = DesktopCells();
  // Growing for one rectangle can bring another's edge near: until nothing
  // changes, at most once per edge of each.
  for (std::size_t round = 0; round <= 4 * beneath.size(); ++round) {
    int left = over.x, top = over.y, right = over.Right(), bottom = over.Bottom();
    for (const CellRect& b : beneath) {
      if (b.width <= 0 || b.height <= 0) continue;
      if (Overlap(b.y, b.Bottom(), top, bottom)) {
        if (b.x < left && left - b.x <= kSliver) left = std::max(desktop.x, b.x);
        if (b.Right() > right && b.Right() - right <= kSliver) right = std::min(desktop.Right(), b.Right());
      }
      if (Overlap(b.x, b.Right(), left, right)) {
        if (b.y < top && top - b.y <= kSliver) top = std::max(desktop.y, b.y);
        if (b.Bottom() > bottom && b.Bottom() - bottom <= kSliver) bottom = std::min(desktop.Bottom(), b.Bottom());
      }
    }
    const CellRect grown{left, top, right - left + 1, bottom - top + 1};
    if (grown == over) break;
    over = grown;
  }
  return over;
}

}  // namespace tui
