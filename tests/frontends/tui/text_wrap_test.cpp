// Breaking message and help texts into the lines of a window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontends/tui/text_wrap.h"
#include "platform/nls/nls.h"

namespace tui {
namespace {

// WrapText is checked on single-byte text under code page 850 and on double-byte text under 932.
// The lead byte ranges are state shared by the process, so each test loads the page it needs
// before wrapping.
TEST(TextWrap, LinesBreakAtBlanksWithinTheWidth) {
  nls::LoadLeadByteRanges(850);
  struct Case {
    const char* name;
    std::string text;
    std::size_t width;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"fits", "Not configured", 20, {"Not configured"}},
      {"breaks at the last blank that fits", "The IP address is missing.", 12, {"The IP", "address is", "missing."}},
      {"a blank right at the width", "abcd efgh", 4, {"abcd", "efgh"}},
      {"a long word is cut", "C:\\VORN\\BIN\\SETUP.CMD", 8, {"C:\\VORN\\", "BIN\\SETU", "P.CMD"}},
      {"paragraphs and blank lines stay", "One.\n\nTwo.", 20, {"One.", "", "Two."}},
      {"trailing blanks go", "Text.   \r", 20, {"Text."}},
      {"nothing", "", 10, {""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(WrapText(c.text, c.width), c.lines);
  }
}

TEST(TextWrap, NeverCutsADoubleByteCharacter) {
  nls::LoadLeadByteRanges(932);
  const std::string kanji = "\x88\x9F";
  // The text is five bytes, and a cut at width 4 would split the second character after its lead
  // byte. The first line therefore ends at three bytes.
  EXPECT_EQ(WrapText("a" + kanji + kanji, 4), (std::vector<std::string>{"a" + kanji, kanji}));
  // Puts the single-byte page back for tests that run later in the same process; a failed EXPECT
  // above does not skip this.
  nls::LoadLeadByteRanges(850);
}

}  // namespace
}  // namespace tui
