// ToWide and FromWide: texts of a code page as the characters a front end
// shows, and typed characters back into the code page.
#include <gtest/gtest.h>

#include <optional>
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
  // The same byte reads differently by code page: 0x82 is a letter in 850, but in 932 it leads a
  // pair, giving U+3042 with 0xA0 and a question mark when the text ends after it.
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
  // An empty string means that the code page has no bytes for the character. The cent sign is 0xBD
  // in 850 but 0x9B in 437, a byte that 850 uses for another letter.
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
    // A question mark marks a byte without a character. It cannot be a real result here, since its
    // own code lies below 0x80.
    if (shown == L"?") continue;
    ++mapped;
    EXPECT_EQ(nls::FromWide(static_cast<char32_t>(shown[0]), 850), text) << byte;
  }
  // The loop covers 0x80 to 0xFF, which is 128 bytes, so this count shows that none was skipped
  // above.
  EXPECT_EQ(mapped, 128);
}

TEST(UnicodeText, NoMachineMeansCodePage850) {
  // The calls below leave out the code page, so a machine left mounted could change the expected
  // characters.
  ASSERT_FALSE(kernel::MachineMounted());
  EXPECT_EQ(nls::ToWide("\x82"), L"\u00E9");
  EXPECT_EQ(nls::FromWide(U'\u00E9'), "\x82");
}

// UTF-8 (scripts) into a code page: each character as FromWide gives it; the
// first character the code page lacks is named, text that is not UTF-8 is not.
TEST(UnicodeText, Utf8IntoTheCodePage) {
  struct Case {
    USHORT codepage;
    std::string utf8;
    std::optional<std::string> text;
    char32_t missing;
  };
  // The fourth text has two characters that 850 lacks, and the first is named. In the last, 0xF4
  // opens a multi-byte sequence that "t" cannot continue, so there is neither a text nor a missing
  // character.
  const Case cases[] = {
      {850, "plain", "plain", 0},        {850, "h\u00F4te", "h\x93te", 0},
      {932, "a\u3042", "a\x82\xA0", 0},  {850, "a\u3042\u0151", std::nullopt, U'\u3042'},
      {850, "h\xF4te", std::nullopt, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    // No case expects 7, so the call must write the value even when it succeeds, and then it
    // writes 0.
    char32_t missing = 7;
    EXPECT_EQ(nls::FromUtf8(c.utf8, &missing, c.codepage), c.text);
    EXPECT_EQ(missing, c.missing);
    if (c.text) {
      EXPECT_EQ(nls::ToUtf8(*c.text, c.codepage), c.utf8);
    }
  }
}

}  // namespace
