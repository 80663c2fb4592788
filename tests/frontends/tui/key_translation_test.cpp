// The keys FINAL CUT reports, as the dialogs take them.
#include <gtest/gtest.h>

#include "frontends/tui/key_translation.h"

namespace tui {
namespace {

using finalcut::FKey;

TEST(KeyTranslation, TerminalKeysBecomeDialogKeys) {
  struct Case {
    FKey key;
    KeyKind kind;
    char32_t ch;
  };
  // Several terminal keys may share one meaning: Return and Enter, Erase and Backspace, Meta_f4
  // and F52. Alt letters are folded to lower case, so Meta_a and Meta_A both give 'a'. The
  // character is 0 for all kinds but Char and Alt, and keys without a use in dialogs, such as
  // Ctrl_a, become None.
  const Case cases[] = {
      {FKey::Tab, KeyKind::Tab, 0},
      {FKey::Back_tab, KeyKind::BackTab, 0},
      {FKey::Return, KeyKind::Enter, 0},
      {FKey::Enter, KeyKind::Enter, 0},
      {FKey::Escape, KeyKind::Escape, 0},
      {FKey::F1, KeyKind::Help, 0},
      {FKey::Meta_f4, KeyKind::Close, 0},
      {FKey::F52, KeyKind::Close, 0},
      {FKey::Ctrl_c, KeyKind::Interrupt, 0},
      {FKey::Erase, KeyKind::Backspace, 0},
      {FKey::Backspace, KeyKind::Backspace, 0},
      {FKey::Del_char, KeyKind::Delete, 0},
      {FKey::Meta_down, KeyKind::AltDown, 0},
      {FKey::Meta_a, KeyKind::Alt, 'a'},
      {FKey::Meta_A, KeyKind::Alt, 'a'},
      {FKey::Meta_z, KeyKind::Alt, 'z'},
      {FKey::Space, KeyKind::Char, ' '},
      {FKey(U'7'), KeyKind::Char, '7'},
      {FKey(U'é'), KeyKind::Char, U'é'},
      {FKey::Ctrl_a, KeyKind::None, 0},
      {FKey::Meta_space, KeyKind::None, 0},
  };
  for (const Case& c : cases) {
    // The key's numeric value names the failing case, since the table has no text for it.
    SCOPED_TRACE(static_cast<uint32_t>(c.key));
    Key key = TranslateKey(c.key);
    EXPECT_EQ(key.kind, c.kind);
    EXPECT_EQ(key.ch, c.ch);
  }
}

}  // namespace
}  // namespace tui
