/*
 * Draws a message box from its computed layout and turns keys and clicks into one answer. The
 * constructor fixes the layout; draw() and onMouseDown() both add 2 to its client cells, so what
 * is drawn and what can be clicked stay together. Keys arrive through the session, which holds
 * them back, queues them or returns them through TypedAhead() to HandleKey(). Answer() stores the
 * result and wakes the session, whose waiting caller then reads answer().
 */
#include "frontends/tui/message_box_window.h"

#include "frontends/common/message_box_escape.h"
#include "frontends/common/mnemonic.h"
#include "frontends/tui/draw_text.h"
#include "frontends/tui/key_translation.h"
#include "frontends/tui/terminal_session.h"

namespace tui {

using frontends::MnemonicKey;
using frontends::MnemonicOf;

using finalcut::FPoint;
using finalcut::FSize;
using finalcut::FString;

MessageBoxWindow::MessageBoxWindow(TerminalSession& session, const pm::MessageBoxRequest& request,
                                   const std::vector<CellRect>& beneath)
    : FWindow(session.root()), session_(session), layout_(LayOutMessageBox(request)), style_(request.style) {
  unsetShadow();
  // Growing comes before setGeometry(), which must get the final size. The layout counts desktop
  // cells from 0 and FINAL CUT from 1, hence the + 1 on both coordinates.
  GrowMessageBox(layout_, CoverSlivers({layout_.x, layout_.y, layout_.width, layout_.height}, beneath));
  setGeometry(FPoint{layout_.x + 1, layout_.y + 1},
              FSize{static_cast<std::size_t>(layout_.width), static_cast<std::size_t>(layout_.height)}, false);
}

void MessageBoxWindow::draw() {
  setColor(palette::kDialog.fg, palette::kDialog.bg);
  clearArea();
  drawBorder();
  std::string caption = layout_.caption.empty() ? std::string() : " " + layout_.caption + " ";
  // Two cells stay free at each side of the caption, so the corners of the frame survive. In a box
  // 30 wide, "Error" with its blanks takes 7 cells and starts at (30 - 7) / 2 + 1 = 12.
  const std::size_t room = getWidth() > 4 ? getWidth() - 4 : 0;
  if (caption.size() > room) caption.resize(room);
  setColor(palette::kTitle.fg, palette::kTitle.bg);
  setBold(true);
  PrintCells(*this, FPoint{static_cast<int>((getWidth() - caption.size()) / 2) + 1, 1}, caption, caption.size());
  setBold(false);

  // Client cells are window cells + 1 (the frame).
  if (!layout_.icon.empty()) {
    setColor(palette::kIcon.fg, palette::kIcon.bg);
    setBold(true);
    print() << FPoint{2 + layout_.iconColumn, 2 + layout_.textRow} << FString(layout_.icon);
    setBold(false);
  }
  setColor(palette::kDialog.fg, palette::kDialog.bg);
  const std::size_t textWidth = static_cast<std::size_t>(std::max(layout_.width - 2 - layout_.textColumn, 0));
  for (std::size_t row = 0; row < layout_.lines.size(); ++row) {
    const int y = 2 + layout_.textRow + static_cast<int>(row);
    // Window rows count from 1, so row height is the bottom frame; text that would reach it is
    // dropped.
    if (y >= layout_.height) break;
    PrintCells(*this, FPoint{2 + layout_.textColumn, y}, layout_.lines[row], textWidth);
  }
  for (std::size_t i = 0; i < layout_.buttons.size(); ++i) {
    const MessageBoxButton& button = layout_.buttons[i];
    const palette::Colors colors = i == layout_.focus ? palette::kFocus : palette::kButton;
    const int x = 2 + layout_.buttonColumns[i];
    const int y = 2 + layout_.buttonRow;
    if (i == layout_.focus) {
      setColor(palette::kFocusMarker.fg, palette::kFocusMarker.bg);
      setBold(true);
      // The marker takes the cell left of the bracket, outside the button's own width.
      print() << FPoint{x - 1, y} << palette::kFocusMark;
      setBold(false);
    }
    setColor(colors.fg, colors.bg);
    print() << FPoint{x, y} << FString("[ ");
    PrintLabel(*this, FPoint{x + 2, y}, button.label, LabelWidth(button.label), colors, true);
    setColor(colors.fg, colors.bg);
    print() << FString(" ]");
  }
}

void MessageBoxWindow::Answer(ULONG answer) {
  // Zero means unanswered to the caller's wait condition, so a button's answer must not be 0.
  answer_ = answer;
  session_.Wake();
}

void MessageBoxWindow::onKeyPress(finalcut::FKeyEvent* event) { session_.KeyToWindow(event, *this); }

void MessageBoxWindow::TypedAhead(finalcut::FKey key) { HandleKey(TranslateKey(key)); }

void MessageBoxWindow::HandleKey(const Key& key) {
  const std::size_t count = layout_.buttons.size();
  // The focus steps below divide by count, which must not be 0.
  if (count == 0) return;
  switch (key.kind) {
    case KeyKind::Interrupt: session_.Interrupt(); return;
    case KeyKind::Tab:
    case KeyKind::Right:
    case KeyKind::Down:
      layout_.focus = (layout_.focus + 1) % count;
      redraw();
      return;
    case KeyKind::BackTab:
    case KeyKind::Left:
    case KeyKind::Up:
      // Adding count first keeps the unsigned value from wrapping below 0: from button 0 of 3, (0
      // + 3 - 1) % 3 gives 2, the last one.
      layout_.focus = (layout_.focus + count - 1) % count;
      redraw();
      return;
    case KeyKind::Enter: Answer(layout_.buttons[layout_.focus].answer); return;
    case KeyKind::Escape:
    case KeyKind::Close:
      // Without an escape answer for this style the key does nothing and the box stays open.
      if (std::optional<ULONG> answer = frontends::EscapeAnswer(style_)) Answer(*answer);
      return;
    case KeyKind::Char:
      if (key.ch == ' ') {
        Answer(layout_.buttons[layout_.focus].answer);
        return;
      }
      [[fallthrough]];
    case KeyKind::Alt: {
      const char letter = MnemonicKey(key.ch);
      for (const MessageBoxButton& button : layout_.buttons) {
        // A letter of 0 matches no button; where two buttons share a letter, the first in layout
        // order wins.
        if (letter != 0 && MnemonicOf(button.label) == letter) {
          Answer(button.answer);
          return;
        }
      }
      return;
    }
    default: return;
  }
}

void MessageBoxWindow::onMouseDown(finalcut::FMouseEvent* event) {
  if (event->getButton() != finalcut::MouseButton::Left) return;
  const int x = event->getX();
  const int y = event->getY();
  if (y != 2 + layout_.buttonRow) return;
  for (std::size_t i = 0; i < layout_.buttons.size(); ++i) {
    // With a button column of 5, "[ OK ]" is hit from x = 7 to 12.
    const int left = 2 + layout_.buttonColumns[i];
    if (x >= left && x < left + ButtonWidth(layout_.buttons[i])) {
      Answer(layout_.buttons[i].answer);
      return;
    }
  }
}

}  // namespace tui
