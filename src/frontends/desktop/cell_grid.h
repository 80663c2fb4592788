// Where the cells of the templates lie on the screen. A cell is the average
// character width of the dialog font by the height of one line of controls
// (the taller of the font's line and a one-line field, and a small gap), so
// that a dialog keeps its template's proportions and every one-line control
// has room.
// The 80 x 25 desktop of the window system stands centred on the screen.
//
// A proportional font sets some texts wider than their count of average
// characters. Each dialog therefore widens its cells until every text of
// its template fits its control, so nothing is cut and the template's
// columns and gaps stay as they are.
#pragma once

#include <QFont>
#include <QPoint>
#include <QRect>
#include <QSize>

#include "platform/pm/window_system.h"

namespace desktop {

struct CellGrid {
  int cellWidth = 8;
  int cellHeight = 20;
  int margin = 8;        // between a dialog's edge and its client cells
  QPoint desktopOrigin;  // the screen point of desktop cell (0, 0)

  // A control's rectangle in its dialog, from cells of the client area.
  QRect ControlRect(int x, int y, int width, int height) const;
  // A dialog's client size, from its template size (frame cells included).
  QSize DialogClientSize(int width, int height) const;
  // The screen point of a dialog's client area of this size, whose frame
  // the window system has at desktop cells x, y, width by height: the
  // dialog stands centred where its cells are.
  QPoint DialogPosition(int x, int y, int width, int height, QSize client) const;
};

// The grid of the application's font on its primary screen.
CellGrid MeasureCellGrid();

// The grid of one dialog: cells wide enough for the texts of its controls
// (in the fonts they have) as the template gives them.
CellGrid FitToTexts(const CellGrid& grid, const pm::DialogState& dialog);

}  // namespace desktop
