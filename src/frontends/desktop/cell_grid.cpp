/*
 * Converts the character cells of dialog templates into pixels. MeasureCellGrid derives one grid
 * from the application's font, style and screen, so the QApplication must exist first; FitToTexts
 * then makes a wider copy for a single dialog. The CellGrid methods only calculate from the grid
 * they are called on, and a dialog window uses both: its fitted grid for sizes, the common one for
 * its position.
 */
#include "frontends/desktop/cell_grid.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLineEdit>
#include <QScreen>
#include <QStyle>
#include <algorithm>

#include "frontends/common/mnemonic.h"
#include "frontends/desktop/control_view.h"
#include "frontends/desktop/qt_text.h"

#include "platform/pm/window_system.h"

namespace desktop {

// With the default 8 by 20 cells and margin 8, a control at (2, 3) of 10 by 1 cells lies at (24,
// 68) and is 80 by 20 pixels. A size of zero or less counts as one cell.
QRect CellGrid::ControlRect(int x, int y, int width, int height) const {
  return QRect(margin + x * cellWidth, margin + y * cellHeight, std::max(width, 1) * cellWidth,
               std::max(height, 1) * cellHeight);
}

// The frame takes one cell on each side, hence the 2 taken off: 40 by 10 cells of 8 by 20 pixels
// with margin 8 give 38 * 8 + 16 = 320 by 8 * 20 + 16 = 176.
QSize CellGrid::DialogClientSize(int width, int height) const {
  return QSize(std::max(width - 2, 1) * cellWidth + 2 * margin, std::max(height - 2, 1) * cellHeight + 2 * margin);
}

// The client size may come from wider cells than this grid's; centring spreads the difference
// evenly. With 8 by 20 cells and origin (0, 0), a 40 by 10 dialog at (10, 5) has its centre at
// (240, 200), so a 320 by 176 client starts at (80, 112).
QPoint CellGrid::DialogPosition(int x, int y, int width, int height, QSize client) const {
  const QPoint centre =
      desktopOrigin + QPoint(x * cellWidth + width * cellWidth / 2, y * cellHeight + height * cellHeight / 2);
  return centre - QPoint(client.width() / 2, client.height() / 2);
}

namespace {

// Pixels between one-line controls on rows next to each other.
constexpr int kRowGap = 4;

}  // namespace

CellGrid MeasureCellGrid() {
  CellGrid grid;
  const QFontMetrics metrics(QApplication::font());
  QLineEdit field;
  // Lines of blank-padded columns in the fixed-pitch font (list boxes and
  // their headings) keep to the cells too.
  const QFontMetrics fixed(ControlFont("System Monospaced", QApplication::font()));
  grid.cellWidth = std::max({metrics.averageCharWidth(), fixed.horizontalAdvance('0'), 1});
  grid.cellHeight = std::max(metrics.lineSpacing(), field.sizeHint().height()) + kRowGap;
  grid.margin = grid.cellWidth;
  // Stands in when Qt reports no primary screen.
  QRect screen(0, 0, 1024, 768);
  if (QScreen* primary = QApplication::primaryScreen()) screen = primary->availableGeometry();
  const QSize desktop(pm::kDesktopWidth * grid.cellWidth, pm::kDesktopHeight * grid.cellHeight);
  // A desktop larger than the screen starts at the free area's top left corner instead of at a
  // negative offset.
  grid.desktopOrigin = screen.topLeft() + QPoint(std::max((screen.width() - desktop.width()) / 2, 0),
                                                 std::max((screen.height() - desktop.height()) / 2, 0));
  return grid;
}

namespace {

// The pixels a control needs besides its text: a check box's or radio
// button's indicator and the gap after it, a push button's margins.
int Decoration(pm::ControlKind kind) {
  QStyle* style = QApplication::style();
  switch (kind) {
    case pm::ControlKind::RadioButton:
      return style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth) +
             style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing) + 2;
    case pm::ControlKind::CheckBox:
      return style->pixelMetric(QStyle::PM_IndicatorWidth) + style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing) + 2;
    case pm::ControlKind::PushButton:
      return 2 * (style->pixelMetric(QStyle::PM_ButtonMargin) + style->pixelMetric(QStyle::PM_DefaultFrameWidth));
    case pm::ControlKind::Static: return 2;
    // Negative tells FitToTexts to skip the control; 0 would still have its text measured.
    default: return -1;  // the text is not the control's to show
  }
}

}  // namespace

CellGrid FitToTexts(const CellGrid& grid, const pm::DialogState& dialog) {
  CellGrid fitted = grid;
  for (const pm::ControlState& control : dialog.controls) {
    const int decoration = Decoration(control.kind);
    // The check of cx also keeps the division below from dividing by zero.
    if (decoration < 0 || control.cx <= 0 || control.text.empty()) continue;
    const QFontMetrics metrics(ControlFont(control.font, QApplication::font()));
    const int needed = decoration + metrics.horizontalAdvance(ToQt(frontends::ParseLabel(control.text).text));
    // Rounded up, since a cell too narrow by a fraction would cut the text: 95 pixels over 10
    // cells need (95 + 9) / 10 = 10 a cell, where 9 would give only 90. The maximum means cells
    // never shrink below the common grid's.
    fitted.cellWidth = std::max(fitted.cellWidth, (needed + control.cx - 1) / control.cx);
  }
  // The margin is one cell wide here too; cell height and desktop origin stay those of the common
  // grid.
  fitted.margin = fitted.cellWidth;
  return fitted;
}

}  // namespace desktop
