// Texts cut by the window system keep a double-byte character whole: text
// limits, query buffers, list item buffers and loaded strings.
#include <gtest/gtest.h>

#include "platform/nls/nls.h"
#include "pm_fixture.h"
#include "support/temp_machine.h"

namespace pmtest {
namespace {

// Code page 932: 0x82 is a lead byte, "\x82\xa0" one character.
const char* const kJapaneseMachine = "boot = \"C\"\nos-major = 2\npath = 'C:\\OS2'\ncodepage = 932\ncountry = 81\n";

class DoubleByteTest : public WindowSystemTest {
 protected:
  void SetUp() override {
    WindowSystemTest::SetUp();
    machine.Mount();
    nls::LoadLeadByteRanges();
  }
  // Later tests of this program expect single-byte text again.
  void TearDown() override {
    WindowSystemTest::TearDown();
    nls::LoadLeadByteRanges(850);
  }
  kadetest::TempMachine machine{kJapaneseMachine};
};

TEST_F(DoubleByteTest, CutsNeverSplitACharacter) {
  struct Case {
    const char* text;
    LONG buffer;        // for the query buffers
    const char* typed;  // kept by the entry field of limit 4
    const char* read;   // read back into `buffer` bytes
  };
  const Case cases[] = {
      {"ab\x82\xa0z", 10, "ab\x82\xa0", "ab\x82\xa0"},
      {"abc\x82\xa0", 10, "abc", "abc"},
      {"ab\x82\xa0", 4, "ab\x82\xa0", "ab"},
      {"a\x82\xa0", 4, "a\x82\xa0", "a\x82\xa0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    frontEnd.events = {Type(kLimitedEntry, c.text), Press(kOk)};
    std::string kept, read, item;
    onCommand = [&](HWND d, ULONG id) {
      char buffer[32];
      WinQueryDlgItemText(d, kLimitedEntry, sizeof buffer, buffer);
      kept = buffer;
      WinQueryDlgItemText(d, kLimitedEntry, c.buffer, buffer);
      read = buffer;
      Send(d, kList, LM_INSERTITEM, MPFROMSHORT(static_cast<USHORT>(LIT_END)), MPFROMP(kept.c_str()));
      Send(d, kList, LM_QUERYITEMTEXT, MPFROM2SHORT(0, static_cast<USHORT>(c.buffer)), MPFROMP(buffer));
      item = buffer;
      WinDismissDlg(d, id);
    };
    Run();
    EXPECT_EQ(kept, c.typed);
    EXPECT_EQ(read, c.read);
    EXPECT_EQ(item, c.read);
  }
}

TEST_F(DoubleByteTest, LoadedStringsAreCutOnACharacterBoundary) {
  pm::ResourceModule japanese;
  japanese.strings[4096] = "ab\x82\xa0";
  HMODULE m = pm::RegisterResourceModule(japanese);
  char buffer[8];
  EXPECT_EQ(WinLoadString(1, m, 4096, 4, buffer), 2);
  EXPECT_STREQ(buffer, "ab");
  EXPECT_EQ(WinLoadString(1, m, 4096, 5, buffer), 4);
  EXPECT_STREQ(buffer, "ab\x82\xa0");
}

}  // namespace
}  // namespace pmtest
