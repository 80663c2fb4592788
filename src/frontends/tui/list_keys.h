// Moving the selection of a list box with the keyboard, and which items a
// list box of a given height shows.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "frontends/tui/key.h"
#include "platform/os2def.h"

namespace tui {

// The item key moves the selection to (Up, Down, PageUp, PageDown, Home,
// End; a character goes to the next item that starts with it); nothing when
// the key does not move it. selection is LIT_NONE (-1) when none is selected.
std::optional<LONG> ListKeyTarget(const std::vector<std::string>& items, LONG selection, std::size_t pageLines,
                                  const Key& key);

// The first item to show so that item stays within lines rows.
std::size_t ScrollToItem(std::size_t top, LONG item, std::size_t lines, std::size_t count);

}  // namespace tui
