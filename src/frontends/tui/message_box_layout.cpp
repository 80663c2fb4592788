/*
 * Computes where the parts of a message box go, in cells, without drawing. LayOutMessageBox wraps
 * the text, derives the buttons from the style, sizes the box to its widest part and centres it on
 * the desktop. GrowMessageBox can then fit that layout into a larger frame. Button columns count
 * from the client area, inside the border.
 */
#include "frontends/tui/message_box_layout.h"

#include <algorithm>

#include "frontends/common/mnemonic.h"
#include "frontends/tui/text_wrap.h"
#include "platform/pm/window_system.h"

namespace tui {

using frontends::ParseLabel;

namespace {

constexpr int kMaxTextWidth = 60;
constexpr int kButtonGap = 2;
constexpr int kIconWidth = 3;

std::string IconOf(ULONG style) {
  // The mask keeps just the icon bits of the style, so button and other flags do not disturb the
  // comparison.
  switch (style & 0x00F0) {
    case MB_ICONQUESTION: return "(?)";
    case MB_ICONEXCLAMATION: return "(!)";
    case MB_ICONASTERISK: return "(i)";
    case MB_ICONHAND: return "(X)";
    default: return "";
  }
}

std::string LabelOf(ULONG answer) {
  switch (answer) {
    case MBID_YES: return "~Yes";
    case MBID_NO: return "~No";
    case MBID_CANCEL: return "Cancel";
    default: return "OK";
  }
}

// Counts one cell for each byte.
int TextWidth(const std::string& text) { return static_cast<int>(text.size()); }

}  // namespace

int ButtonWidth(const MessageBoxButton& button) { return TextWidth(ParseLabel(button.label).text) + 4; }

MessageBoxLayout LayOutMessageBox(const pm::MessageBoxRequest& request) {
  MessageBoxLayout layout;
  layout.caption = request.caption;
  layout.icon = IconOf(request.style);
  layout.lines = WrapText(request.text, kMaxTextWidth);
  while (layout.lines.size() > 1 && layout.lines.back().empty()) layout.lines.pop_back();
  for (ULONG answer : pm::MessageBoxAnswers(request.style)) {
    layout.buttons.push_back({answer, LabelOf(answer)});
  }

  // With an icon the text starts at 1 + 3 + 2 = 6, two blanks after it.
  layout.textColumn = layout.icon.empty() ? 1 : 1 + kIconWidth + 2;
  int textWidth = 0;
  for (const std::string& line : layout.lines) textWidth = std::max(textWidth, TextWidth(line));
  int buttonsWidth = 0;
  for (const MessageBoxButton& b : layout.buttons) buttonsWidth += ButtonWidth(b) + kButtonGap;
  // Takes off the gap counted after the last button; the max keeps the width at 0 when there are
  // none.
  buttonsWidth = std::max(0, buttonsWidth - kButtonGap);

  // The widest part decides, with 24 as the minimum: a 30-cell text without icon needs 1 + 30 + 1
  // = 32, and the border makes the box 34 wide.
  int client = std::max({layout.textColumn + textWidth + 1, buttonsWidth + 2, TextWidth(layout.caption) + 4, 24});
  layout.width = std::min(client + 2, static_cast<int>(pm::kDesktopWidth) - 2);
  const int clientWidth = layout.width - 2;
  const int textRows = static_cast<int>(layout.lines.size());
  // A blank row separates text and buttons. Two lines of text put the buttons in row 4 and make
  // the height 4 + 1 + 2 = 7.
  layout.buttonRow = 1 + textRows + 1;
  layout.height = std::min(layout.buttonRow + 1 + 2, static_cast<int>(pm::kDesktopHeight) - 2);
  layout.x = (static_cast<int>(pm::kDesktopWidth) - layout.width) / 2;
  layout.y = (static_cast<int>(pm::kDesktopHeight) - 1 - layout.height) / 2;

  int column = (clientWidth - buttonsWidth) / 2;
  for (const MessageBoxButton& b : layout.buttons) {
    layout.buttonColumns.push_back(column);
    column += ButtonWidth(b) + kButtonGap;
  }
  return layout;
}

void GrowMessageBox(MessageBoxLayout& layout, const CellRect& frame) {
  // Half of the added size goes before the contents, so they stay centred: from 40 to 44 columns
  // everything moves right by 2. The old width and height are needed here, so they are overwritten
  // last.
  const int right = (frame.width - layout.width) / 2;
  const int down = (frame.height - layout.height) / 2;
  layout.iconColumn += right;
  layout.textColumn += right;
  for (int& column : layout.buttonColumns) column += right;
  layout.textRow += down;
  layout.buttonRow += down;
  layout.x = frame.x;
  layout.y = frame.y;
  layout.width = frame.width;
  layout.height = frame.height;
}

}  // namespace tui
