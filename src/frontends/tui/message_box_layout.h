// How a message box is laid out on the 80 x 25 desktop: its wrapped text,
// its icon, its buttons in the order the style gives them, and its place.
#pragma once

#include <string>
#include <vector>

#include "frontends/tui/overlay_place.h"
#include "platform/pm/frontend.h"

namespace tui {

struct MessageBoxButton {
  ULONG answer = 0;   // MBID_*
  std::string label;  // with "~" before its mnemonic
};

struct MessageBoxLayout {
  std::string caption;
  std::string icon;                // "(?)", "(!)", "(i)", "(X)" or empty
  std::vector<std::string> lines;  // the text
  std::vector<MessageBoxButton> buttons;
  int x = 0, y = 0, width = 0, height = 0;  // the whole box, frame included
  int iconColumn = 1;                       // client column of the icon
  int textColumn = 0;                       // where the text starts in the client area
  int textRow = 1;                          // client row of the text's first line (and the icon)
  int buttonRow = 0;                        // client row of the buttons
  std::vector<int> buttonColumns;           // client column of each button
  std::size_t focus = 0;                    // the button focused first: the default one
};

MessageBoxLayout LayOutMessageBox(const pm::MessageBoxRequest& request);

// The box moved and grown to the cells of frame (which hold its old cells),
// its text and buttons in the middle of it.
void GrowMessageBox(MessageBoxLayout& layout, const CellRect& frame);

// The width a button takes on screen: "[ Label ]".
int ButtonWidth(const MessageBoxButton& button);

}  // namespace tui
