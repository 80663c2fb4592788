// A key as the dialogs see it, whatever terminal sent it.
#pragma once

namespace tui {

enum class KeyKind {
  None,
  Char,  // a character to type (ch), the space included
  Alt,   // Alt and a letter or digit (ch, lower case)
  Tab,
  BackTab,  // Shift-Tab
  Enter,
  Escape,
  Up,
  Down,
  Left,
  Right,
  Home,
  End,
  PageUp,
  PageDown,
  Backspace,
  Delete,
  AltDown,    // opens the list of a combination box
  Help,       // F1
  Close,      // Alt-F4: the system menu's Close
  Interrupt,  // Ctrl-C
};

struct Key {
  KeyKind kind = KeyKind::None;
  char32_t ch = 0;

  static Key Of(KeyKind kind) { return Key{kind, 0}; }
  static Key Char(char32_t c) { return Key{KeyKind::Char, c}; }
  bool Is(KeyKind k) const { return kind == k; }
  bool IsChar(char32_t c) const { return kind == KeyKind::Char && ch == c; }
};

}  // namespace tui
