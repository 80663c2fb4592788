// Moving a list box's selection with the keyboard, and what it shows.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "frontends/tui/list_keys.h"
#include "platform/pm/pmwin.h"

namespace tui {
namespace {

// Checks which item ListKeyTarget selects for a key and which line ScrollToItem puts at the top,
// both over this list of six. The expected indexes depend on its order, its initial letters and
// the blank before "Net", so a changed item can shift them. A target of std::nullopt means that
// the key moves nothing.
const std::vector<std::string> kItems = {"lan0", "lan1", " Net route", "host x", "lan4", "default"};

TEST(ListKeys, KeysMoveTheSelection) {
  struct Case {
    const char* name;
    LONG selection;
    Key key;
    std::optional<LONG> target;
  };
  // Paging goes by one less than the four lines shown: 5 - 3 = 2, while 3 + 3 = 6 is held at 5. A
  // letter search ignores case and begins after the selection, so 'L' from 4 passes "default" and
  // wraps to 0.
  const Case cases[] = {
      {"down", 1, Key::Of(KeyKind::Down), 2},
      {"up", 1, Key::Of(KeyKind::Up), 0},
      {"up at the top", 0, Key::Of(KeyKind::Up), std::nullopt},
      {"down at the bottom", 5, Key::Of(KeyKind::Down), std::nullopt},
      {"page down stops at the end", 3, Key::Of(KeyKind::PageDown), 5},
      {"page up by the lines shown", 5, Key::Of(KeyKind::PageUp), 2},
      {"home", 4, Key::Of(KeyKind::Home), 0},
      {"end", 0, Key::Of(KeyKind::End), 5},
      {"nothing selected: down starts at the top", LIT_NONE, Key::Of(KeyKind::Down), 0},
      {"nothing selected: up starts at the top", LIT_NONE, Key::Of(KeyKind::Up), 0},
      {"nothing selected: end", LIT_NONE, Key::Of(KeyKind::End), 5},
      {"a letter finds the next item", 0, Key::Char('l'), 1},
      {"a letter wraps around", 4, Key::Char('L'), 0},
      {"leading blanks do not count", 0, Key::Char('n'), 2},
      {"no item with the letter", 0, Key::Char('q'), std::nullopt},
      {"not a list key", 2, Key::Of(KeyKind::Tab), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ListKeyTarget(kItems, c.selection, 4, c.key), c.target);
  }
  // With no items there is no top to start at, so Down has no target.
  EXPECT_EQ(ListKeyTarget({}, LIT_NONE, 4, Key::Of(KeyKind::Down)), std::nullopt);
}

TEST(ListKeys, TheShownLinesFollowTheSelection) {
  struct Case {
    std::size_t top;
    LONG item;
    std::size_t expected;
  };
  // Item 4 on the last of four lines gives top 4 - 4 + 1 = 1. Without a selection the top stays,
  // but is held at 6 - 4 = 2.
  const Case cases[] = {
      {0, 2, 0}, {0, 4, 1}, {0, 5, 2}, {3, 1, 1}, {2, LIT_NONE, 2}, {5, LIT_NONE, 2},  // never past the last full page
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    EXPECT_EQ(ScrollToItem(c.top, c.item, 4, kItems.size()), c.expected);
  }
  EXPECT_EQ(ScrollToItem(3, 1, 10, 6), 0u);  // everything fits
}

}  // namespace
}  // namespace tui
