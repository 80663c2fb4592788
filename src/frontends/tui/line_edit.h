// Editing the one line of an entry field, combination box or spin button.
// The text is in the machine's code page, as the window system keeps it; a
// double-byte character is one step of the cursor. The front end sends the
// window system the whole new text after each change.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "frontends/tui/key.h"

namespace tui {

struct LineEdit {
  std::string text;
  std::size_t cursor = 0;  // byte offset, at a character boundary
  bool selectAll = false;  // after Tab into the field: what is typed replaces the text

  static LineEdit At(std::string text) {
    LineEdit edit;
    edit.cursor = text.size();
    edit.text = std::move(text);
    return edit;
  }
};

enum class EditResult {
  Ignored,  // not an editing key
  Moved,    // the cursor (or the selection) changed, the text did not
  Changed,  // the text changed
  Refused,  // an editing key that cannot apply here (text limit, start or end of the text)
};

// Applies key; a Char key inserts `typed`, its bytes in the machine's code
// page (empty when the character has none). limit is in bytes.
EditResult ApplyEditKey(LineEdit& edit, const Key& key, std::string_view typed, std::size_t limit);

// What a spin button field may hold while it is typed: digits, after an
// optional minus sign.
bool IsSpinText(std::string_view text);

// The first column to show so that the cursor stays within width columns.
std::size_t ScrollToCursor(const LineEdit& edit, std::size_t width, std::size_t offset);

}  // namespace tui
