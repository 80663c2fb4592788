/*
 * Applies editing keys to a LineEdit and reports what became of them. ApplyEditKey picks the
 * operation; Insert, Erase and Move then change the text, the cursor and the selection together.
 * The cursor is a byte offset that must stay on a character boundary, so steps go through
 * PreviousBoundary and NextBoundary.
 */
#include "frontends/tui/line_edit.h"

#include "platform/nls/nls.h"

namespace tui {

namespace {

// Walks from the start of the text, because in a double-byte code page a byte looked at alone does
// not tell whether it begins a character. With characters at 0, 1 and 3, a cursor at 3 goes back
// to 1.
std::size_t PreviousBoundary(std::string_view text, std::size_t at) {
  std::size_t previous = 0;
  for (std::size_t i = 0; i < at && i < text.size(); i += nls::CharLength(text, i)) previous = i;
  return previous;
}

std::size_t NextBoundary(std::string_view text, std::size_t at) {
  return at >= text.size() ? text.size() : at + nls::CharLength(text, at);
}

// Works on a copy, so a refusal leaves text, cursor and selection as they were. With selectAll the
// old text does not count towards the limit, since it is replaced.
EditResult Insert(LineEdit& edit, std::string_view typed, std::size_t limit) {
  if (typed.empty()) return EditResult::Refused;
  std::string text = edit.selectAll ? std::string() : edit.text;
  std::size_t at = edit.selectAll ? 0 : edit.cursor;
  if (text.size() + typed.size() > limit) return EditResult::Refused;
  text.insert(at, typed);
  edit.text = std::move(text);
  edit.cursor = at + typed.size();
  edit.selectAll = false;
  return EditResult::Changed;
}

EditResult Erase(LineEdit& edit, bool before) {
  // With the whole text selected, Backspace and Delete do the same: they empty the field.
  if (edit.selectAll && !edit.text.empty()) {
    edit.text.clear();
    edit.cursor = 0;
    edit.selectAll = false;
    return EditResult::Changed;
  }
  edit.selectAll = false;
  if (before) {
    if (edit.cursor == 0) return EditResult::Refused;
    std::size_t from = PreviousBoundary(edit.text, edit.cursor);
    edit.text.erase(from, edit.cursor - from);
    edit.cursor = from;
  } else {
    if (edit.cursor >= edit.text.size()) return EditResult::Refused;
    edit.text.erase(edit.cursor, NextBoundary(edit.text, edit.cursor) - edit.cursor);
  }
  return EditResult::Changed;
}

EditResult Move(LineEdit& edit, std::size_t to) {
  // Dropping the selection counts as a move even when the cursor stays where it is.
  bool moved = to != edit.cursor || edit.selectAll;
  edit.cursor = to;
  edit.selectAll = false;
  return moved ? EditResult::Moved : EditResult::Refused;
}

}  // namespace

EditResult ApplyEditKey(LineEdit& edit, const Key& key, std::string_view typed, std::size_t limit) {
  switch (key.kind) {
    case KeyKind::Char: return Insert(edit, typed, limit);
    case KeyKind::Backspace: return Erase(edit, true);
    case KeyKind::Delete: return Erase(edit, false);
    case KeyKind::Left: return Move(edit, edit.selectAll ? 0 : PreviousBoundary(edit.text, edit.cursor));
    case KeyKind::Right: return Move(edit, edit.selectAll ? edit.text.size() : NextBoundary(edit.text, edit.cursor));
    case KeyKind::Home: return Move(edit, 0);
    case KeyKind::End: return Move(edit, edit.text.size());
    default: return EditResult::Ignored;
  }
}

bool IsSpinText(std::string_view text) {
  if (!text.empty() && text.front() == '-') text.remove_prefix(1);
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

std::size_t ScrollToCursor(const LineEdit& edit, std::size_t width, std::size_t offset) {
  if (width == 0) return edit.cursor;
  if (edit.cursor < offset) return edit.cursor;
  if (edit.cursor >= offset + width) {
    // Cursor 12 in 10 columns wants offset 3; if a double-byte character covers bytes 2 and 3, the
    // view starts at 4.
    std::size_t wanted = edit.cursor - width + 1;
    // Start on a character boundary: never half of a double-byte character.
    std::size_t start = 0;
    while (start < wanted) start = NextBoundary(edit.text, start);
    return start;
  }
  return offset;
}

}  // namespace tui
