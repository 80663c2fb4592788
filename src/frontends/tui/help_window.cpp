/*
 * Shows one help panel in a bordered window centred on the desktop. The constructor sets the frame
 * and wraps the text once into lines_; after that scrolling only changes top_, which ScrollTo
 * keeps in range before it asks for a redraw, and draw() paints from the two. onKeyPress hands the
 * raw event to the session, and the keys are acted on in TypedAhead. Closing only sets closed_ and
 * wakes the session; the window does not destroy itself.
 */
#include "frontends/tui/help_window.h"

#include <algorithm>

#include "frontends/common/help_text.h"
#include "frontends/tui/draw_text.h"
#include "frontends/tui/key_translation.h"
#include "frontends/tui/terminal_session.h"
#include "frontends/tui/text_wrap.h"
#include "platform/pm/window_system.h"

namespace tui {

using finalcut::FPoint;
using finalcut::FSize;
using finalcut::FString;

namespace {

constexpr int kWidth = 76;
constexpr int kHeight = 21;
// Text is printed from column 3, so the 4 is a border and a blank column on each side: 76 - 4 = 72
// cells, columns 3 to 74.
constexpr std::size_t kTextWidth = kWidth - 4;
constexpr long kWheelLines = 3;

}  // namespace

HelpWindow::HelpWindow(TerminalSession& session, const pm::HelpPanelRequest& request,
                       const std::vector<CellRect>& beneath)
    : FWindow(session.root()), session_(session) {
  unsetShadow();
  const CellRect desktop = DesktopCells();
  const CellRect frame =
      CoverSlivers({(desktop.width - kWidth) / 2, (desktop.height - kHeight) / 2, kWidth, kHeight}, beneath);
  // The cell rectangles count from 0 and FINAL CUT's positions from 1, hence the + 1.
  setGeometry(FPoint{frame.x + 1, frame.y + 1},
              FSize{static_cast<std::size_t>(frame.width), static_cast<std::size_t>(frame.height)}, false);
  if (request.found) {
    title_ = request.title;
    lines_ = WrapText(request.text, kTextWidth);
  } else {
    title_ = frontends::kMissingHelpTitle;
    lines_ = {frontends::MissingHelpText(request.panelId)};
  }
  while (lines_.size() > 1 && lines_.back().empty()) lines_.pop_back();
}

std::size_t HelpWindow::Lines() const { return getHeight() > 2 ? getHeight() - 2 : 1; }

// Takes a target outside the text as well, so callers need no checks: 50 lines in 19 rows give a
// maxTop of 31, and End, which passes 50, stops there. A text that fits stays at 0.
void HelpWindow::ScrollTo(long top) {
  const long maxTop = lines_.size() > Lines() ? static_cast<long>(lines_.size() - Lines()) : 0;
  top_ = static_cast<std::size_t>(std::clamp(top, 0L, maxTop));
  redraw();
}

void HelpWindow::draw() {
  setColor(palette::kHelp.fg, palette::kHelp.bg);
  clearArea();
  drawBorder();
  std::string title = " " + title_ + " ";
  // Cut before centring: a title longer than the window would make the unsigned getWidth() -
  // title.size() below wrap around.
  if (title.size() + 4 > getWidth()) title.resize(getWidth() > 4 ? getWidth() - 4 : 0);
  setBold(true);
  PrintCells(*this, FPoint{static_cast<int>((getWidth() - title.size()) / 2) + 1, 1}, title, title.size());
  setBold(false);
  for (std::size_t row = 0; row < Lines(); ++row) {
    const std::size_t line = top_ + row;
    PrintCells(*this, FPoint{3, static_cast<int>(row) + 2}, line < lines_.size() ? lines_[line] : "", kTextWidth);
  }
  // Where the panel stands, in the bottom line of the frame.
  const std::size_t last = std::min(top_ + Lines(), lines_.size());
  std::string where =
      " " + std::to_string(top_ + 1) + "-" + std::to_string(last) + " of " + std::to_string(lines_.size()) + " ";
  PrintCells(*this, FPoint{static_cast<int>(getWidth() - where.size()) - 1, static_cast<int>(getHeight())}, where,
             where.size());
}

void HelpWindow::onKeyPress(finalcut::FKeyEvent* event) { session_.KeyToWindow(event, *this); }

void HelpWindow::TypedAhead(finalcut::FKey pressed) {
  const Key key = TranslateKey(pressed);
  // One line less than the window shows, so a line of the old page stays in view: 18 for 19 rows.
  const long page = static_cast<long>(Lines()) - 1;
  const long top = static_cast<long>(top_);
  switch (key.kind) {
    case KeyKind::Escape:
    case KeyKind::Enter:
      closed_ = true;
      session_.Wake();
      break;
    case KeyKind::Interrupt: session_.Interrupt(); break;
    case KeyKind::Up: ScrollTo(top - 1); break;
    case KeyKind::Down: ScrollTo(top + 1); break;
    case KeyKind::PageUp: ScrollTo(top - page); break;
    case KeyKind::PageDown: ScrollTo(top + page); break;
    case KeyKind::Home: ScrollTo(0); break;
    case KeyKind::End: ScrollTo(static_cast<long>(lines_.size())); break;
    default: break;
  }
}

void HelpWindow::onWheel(finalcut::FWheelEvent* event) {
  const long top = static_cast<long>(top_);
  ScrollTo(event->getWheel() == finalcut::MouseWheel::Up ? top - kWheelLines : top + kWheelLines);
}

}  // namespace tui
