#include "frontends/tui/key_translation.h"

namespace tui {

using finalcut::FKey;

namespace {

// FINAL CUT gives Alt and a printable character as this offset plus the
// character (Meta_a = 0x02000141).
constexpr uint32_t kMetaBase = 0x020000e0;

struct Named {
  FKey key;
  KeyKind kind;
};

constexpr Named kNamed[] = {
    {FKey::Tab, KeyKind::Tab},
    {FKey::Back_tab, KeyKind::BackTab},
    {FKey::Return, KeyKind::Enter},
    {FKey::Enter, KeyKind::Enter},
    {FKey::Escape, KeyKind::Escape},
    {FKey::Escape_mintty, KeyKind::Escape},
    {FKey::Up, KeyKind::Up},
    {FKey::Down, KeyKind::Down},
    {FKey::Left, KeyKind::Left},
    {FKey::Right, KeyKind::Right},
    {FKey::Home, KeyKind::Home},
    {FKey::End, KeyKind::End},
    {FKey::Page_up, KeyKind::PageUp},
    {FKey::Page_down, KeyKind::PageDown},
    {FKey::Backspace, KeyKind::Backspace},
    {FKey::Erase, KeyKind::Backspace},
    {FKey::Del_char, KeyKind::Delete},
    {FKey::Meta_down, KeyKind::AltDown},
    {FKey::F1, KeyKind::Help},
    {FKey::Meta_f4, KeyKind::Close},
    // Alt-F4 as terminals in the xterm tradition send it.
    {FKey::F52, KeyKind::Close},
    {FKey::Ctrl_c, KeyKind::Interrupt},
};

}  // namespace

Key TranslateKey(FKey key) {
  for (const Named& named : kNamed) {
    if (named.key == key) return Key::Of(named.kind);
  }
  const auto code = static_cast<uint32_t>(key);
  if (code > kMetaBase && code < kMetaBase + 0x80) {
    char32_t ch = static_cast<char32_t>(code - kMetaBase);
    if (ch >= 'A' && ch <= 'Z') ch = ch - 'A' + 'a';
    if ((ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9')) return Key{KeyKind::Alt, ch};
    return Key{};
  }
  // Printable characters come as their code points.
  if (code >= 0x20 && code != 0x7F && code < 0x110000) return Key::Char(static_cast<char32_t>(code));
  return Key{};
}

}  // namespace tui
