/*
 * Works out list positions without touching a widget: ListKeyTarget turns a key into the item to
 * select, and ScrollToItem gives the top row that shows an item. Both take all they need as
 * arguments, so list boxes and the open list of a combination box share them.
 */
#include "frontends/tui/list_keys.h"

#include "frontends/common/mnemonic.h"
#include "platform/pm/pmwin.h"

namespace tui {

using frontends::MnemonicKey;

namespace {

std::optional<LONG> ByFirstLetter(const std::vector<std::string>& items, LONG selection, char32_t ch) {
  const char wanted = MnemonicKey(ch);
  if (wanted == 0 || items.empty()) return std::nullopt;
  const LONG count = static_cast<LONG>(items.size());
  for (LONG step = 1; step <= count; ++step) {
    // Starts after the selection and wraps, trying the selected item last: of 5 items with 2
    // selected the order is 3, 4, 0, 1, 2. With none selected, -1 + 1 starts at 0.
    LONG i = ((selection < 0 ? -1 : selection) + step) % count;
    const std::string& item = items[static_cast<std::size_t>(i)];
    std::size_t first = item.find_first_not_of(' ');
    if (first != std::string::npos && MnemonicKey(static_cast<unsigned char>(item[first])) == wanted) {
      return i;
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<LONG> ListKeyTarget(const std::vector<std::string>& items, LONG selection, std::size_t pageLines,
                                  const Key& key) {
  const LONG count = static_cast<LONG>(items.size());
  if (count == 0) return std::nullopt;
  const LONG last = count - 1;
  // A page keeps one line of the old view and is at least one item.
  const LONG page = pageLines > 1 ? static_cast<LONG>(pageLines) - 1 : 1;
  LONG target;
  // A selection past the end of the list is treated like none.
  if (selection < 0 || selection > last) {
    // Nothing selected yet: the keys start at the top (End at the bottom).
    switch (key.kind) {
      case KeyKind::Up:
      case KeyKind::Down:
      case KeyKind::PageUp:
      case KeyKind::PageDown:
      case KeyKind::Home: return 0;
      case KeyKind::End: return last;
      case KeyKind::Char: return ByFirstLetter(items, LIT_NONE, key.ch);
      default: return std::nullopt;
    }
  }
  switch (key.kind) {
    case KeyKind::Up: target = selection - 1; break;
    case KeyKind::Down: target = selection + 1; break;
    case KeyKind::PageUp: target = selection - page; break;
    case KeyKind::PageDown: target = selection + page; break;
    case KeyKind::Home: target = 0; break;
    case KeyKind::End: target = last; break;
    case KeyKind::Char: return ByFirstLetter(items, selection, key.ch);
    default: return std::nullopt;
  }
  if (target < 0) target = 0;
  if (target > last) target = last;
  if (target == selection) return std::nullopt;
  return target;
}

std::size_t ScrollToItem(std::size_t top, LONG item, std::size_t lines, std::size_t count) {
  if (lines == 0) return 0;
  std::size_t maxTop = count > lines ? count - lines : 0;
  if (item >= 0) {
    std::size_t at = static_cast<std::size_t>(item);
    if (at < top) top = at;
    // With top 2 and 5 lines, item 9 lies below the view and top becomes 9 - 5 + 1 = 5. The limit
    // by maxTop afterwards also pulls the view back when the list has become shorter.
    if (at >= top + lines) top = at - lines + 1;
  }
  return top > maxTop ? maxTop : top;
}

}  // namespace tui
