// ToWide and FromWide: texts of a code page as the characters a front end
// shows, and typed characters back into the code page.
#include <gtest/gtest.h>

#include <string>

#include "platform/kernel/machine.h"
#include "platform/nls/nls.h"

namespace {

TEST(UnicodeText, TextsOfACodePageAsCharacters) {
  struct Case {
    const char* name;
    USHORT codepage;
    std::string text;
    std::wstring shown;
  };
  // A byte that cannot be mapped becomes one "?". The lone lead byte in "a\x82" gives "a?", and
  // under the unknown code page 9999 the ASCII bytes still pass, so "ab\x82" gives "ab?".
  const Case cases[] = {
      {"ascii passes unchanged", 850, "C:\\VORN ok", L"C:\\VORN ok"},
      {"850 letters", 850, "caf\x82 \x9B", L"caf\u00E9 \u00F8"},
      {"437 has other letters at the same bytes", 437, "\x9B", L"\u00A2"},
      {"932 double-byte character", 932, "a\x82\xA0z", L"a\u3042z"},
      {"932 lead byte without its trail byte", 932, "a\x82", L"a?"},
      {"unknown code page shows ascii only", 9999, "ab\x82", L"ab?"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(nls::ToWide(c.text, c.codepage), c.shown) << c.name;
  }
}

TEST(UnicodeText, CharactersBackIntoTheCodePage) {
  struct Case {
    const char* name;
    USHORT codepage;
    char32_t character;
    std::string bytes;
  };
  // The way back has no "?" substitute: a character the code page lacks yields an empty string, so
  // a caller can tell it from a typed question mark.
  const Case cases[] = {
      {"ascii", 850, U'x', "x"},
      {"850 letter", 850, U'\u00E9', "\x82"},
      {"cent sign in 850", 850, U'\u00A2', "\xBD"},
      {"cent sign in 437", 437, U'\u00A2', "\x9B"},
      {"932 double-byte character", 932, U'\u3042', "\x82\xA0"},
      {"not in the code page", 850, U'\u3042', ""},
      {"unknown code page", 9999, U'\u00E9', ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(nls::FromWide(c.character, c.codepage), c.bytes) << c.name;
  }
}

TEST(UnicodeText, EveryMappedByteOf850ComesBackAsItself) {
  int mapped = 0;
  for (unsigned byte = 0x80; byte < 0x100; ++byte) {
    const std::string text(1, static_cast<char>(byte));
    const std::wstring shown = nls::ToWide(text, 850);
    ASSERT_EQ(shown.size(), 1u) << byte;
    // A byte shown as "?" is skipped rather than failed, so the loop runs through all 128 bytes
    // from 0x80 to 0xFF. The count after it then requires that no byte was skipped.
    if (shown == L"?") continue;
    ++mapped;
    EXPECT_EQ(nls::FromWide(static_cast<char32_t>(shown[0]), 850), text) << byte;
  }
  EXPECT_EQ(mapped, 128);
}

TEST(UnicodeText, NoMachineMeansCodePage850) {
  // Without a code page argument the calls fall back on 850 only while no machine is mounted, so a
  // leftover one must stop the test here.
  ASSERT_FALSE(kernel::MachineMounted());
  EXPECT_EQ(nls::ToWide("\x82"), L"\u00E9");
  EXPECT_EQ(nls::FromWide(U'\u00E9'), "\x82");
}

}  // namespace
