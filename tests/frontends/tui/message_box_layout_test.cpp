// Message boxes: their buttons in the order of the style, the focused
// default, the icon, and their place on the desktop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontends/tui/message_box_layout.h"
#include "platform/nls/nls.h"
#include "platform/pm/window_system.h"

namespace tui {
namespace {

// Lays out message boxes from bare requests and checks the computed layout without drawing it. The
// first test compares buttons, focus and icon for a table of styles, taking the expected answers
// from pm::MessageBoxAnswers. The second wraps a long question and checks bounds and relations
// instead of exact positions, so the layout may choose another width without breaking it.
pm::MessageBoxRequest Request(ULONG style, std::string text = "Text.") {
  pm::MessageBoxRequest request;
  request.caption = "Edit entry";
  request.text = std::move(text);
  request.style = style;
  return request;
}

// Keeps the order of the buttons, so comparing the vectors checks their order and number as well
// as their answers.
std::vector<ULONG> Answers(const MessageBoxLayout& layout) {
  std::vector<ULONG> answers;
  for (const MessageBoxButton& b : layout.buttons) answers.push_back(b.answer);
  return answers;
}

TEST(MessageBoxLayout, ButtonsAndIconFollowTheStyle) {
  nls::LoadLeadByteRanges(850);
  struct Case {
    ULONG style;
    std::string icon;
  };
  // None of these styles names a default button, which is why one focus of 0 serves them all; a
  // style with MB_DEFBUTTON2 would need its own expected value.
  const Case cases[] = {
      {MB_OK | MB_ICONEXCLAMATION, "(!)"},
      {MB_YESNO | MB_ICONQUESTION, "(?)"},
      {MB_OKCANCEL | MB_ICONHAND, "(X)"},
      {MB_OK | MB_ICONASTERISK, "(i)"},
      {MB_OK, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    MessageBoxLayout layout = LayOutMessageBox(Request(c.style));
    EXPECT_EQ(Answers(layout), pm::MessageBoxAnswers(c.style));
    EXPECT_EQ(layout.focus, 0u);
    EXPECT_EQ(layout.icon, c.icon);
  }
}

TEST(MessageBoxLayout, LongTextsWrapAndTheBoxStaysOnTheDesktop) {
  const std::string text =
      "TCP/IP socket access is expected but not configured. Do you want to configure it before saving? "
      "Select Yes to return to the dialog, or No to save without TCP/IP socket access.";
  MessageBoxLayout layout = LayOutMessageBox(Request(MB_YESNO | MB_ICONQUESTION, text));
  EXPECT_GT(layout.lines.size(), 2u);
  std::string joined;
  for (const std::string& line : layout.lines) {
    EXPECT_LE(static_cast<int>(line.size()) + layout.textColumn, layout.width - 2) << line;
    // Joining with single blanks must give back the text, so wrapping may drop just the blank at a
    // break and lose no word.
    joined += (joined.empty() ? "" : " ") + line;
  }
  EXPECT_EQ(joined, text);
  EXPECT_GE(layout.x, 0);
  EXPECT_GE(layout.y, 0);
  EXPECT_LE(layout.x + layout.width, pm::kDesktopWidth);
  EXPECT_LE(layout.y + layout.height, pm::kDesktopHeight - 1);  // above the status line
  EXPECT_EQ(layout.buttonRow, static_cast<int>(layout.lines.size()) + 2);
  // The buttons stand side by side within the box, without overlapping.
  ASSERT_EQ(layout.buttonColumns.size(), 2u);
  EXPECT_GE(layout.buttonColumns[0], 0);
  // Strictly greater leaves at least one cell free: a button at 10 that is 7 wide ends at 16, and
  // the next may start at 18.
  EXPECT_GT(layout.buttonColumns[1], layout.buttonColumns[0] + ButtonWidth(layout.buttons[0]));
  EXPECT_LE(layout.buttonColumns[1] + ButtonWidth(layout.buttons[1]), layout.width - 2);
}

}  // namespace
}  // namespace tui
