// Strings, message boxes and the help manager.
#include <cstring>

#include <gmock/gmock.h>

#include "pm_fixture.h"

namespace pmtest {
namespace {

using ::testing::ElementsAre;

class StringsHelpTest : public WindowSystemTest {};

// The size counts the terminating null: size 4 leaves room for "Err" and returns 3, and size 1
// leaves room for the null alone and returns 0. A missing string also gives 0 and an empty text.
TEST_F(StringsHelpTest, LoadStringCutsToTheBuffer) {
  struct Case {
    ULONG id;
    LONG size;
    LONG length;
    const char* text;
  };
  const Case cases[] = {
      {4010, 41, 5, "Error"},
      {4010, 4, 3, "Err"},
      {4011, 41, 0, ""},  // missing
      {4010, 1, 0, ""},
  };
  for (const Case& c : cases) {
    char buffer[64];
    // Filled with a visible character, so an expected empty text shows that the call really wrote
    // a terminator.
    std::memset(buffer, '?', sizeof buffer);
    EXPECT_EQ(WinLoadString(1, module, c.id, c.size, buffer), c.length);
    EXPECT_STREQ(buffer, c.text);
  }
  char buffer[8] = "?";
  // A handle that belongs to no registered module behaves like a missing string: length 0, and the
  // old "?" is overwritten by an empty text.
  EXPECT_EQ(WinLoadString(1, 0x4321, 4010, sizeof buffer, buffer), 0);
  EXPECT_STREQ(buffer, "");
}

// WinMessageBox receives plain characters, yet the request carries the ids 4010 and 4913, because
// the texts are matched with what WinLoadString loaded before. The second box has a text that was
// never loaded, so its textId stays empty.
TEST_F(StringsHelpTest, MessageBoxNamesTheStringsItWasLoadedFrom) {
  // Only the first box takes this answer. The queue is empty for the second, which gets MBID_OK
  // from the front end.
  frontEnd.answers = {MBID_NO};
  ULONG answer = 0;
  onInit = [&](HWND d, MPARAM) {
    char caption[41], text[512];
    WinLoadString(1, module, 4010, sizeof caption, caption);
    WinLoadString(1, module, 4913, sizeof text, text);
    answer = WinMessageBox(HWND_DESKTOP, d, text, caption, 0, MB_YESNO | MB_ICONQUESTION | MB_MOVEABLE);
    WinMessageBox(HWND_DESKTOP, host.frame, "Typed by hand", caption, 0, MB_OK);
    WinDismissDlg(d, 0);
  };
  Run();
  EXPECT_EQ(answer, MBID_NO);
  ASSERT_EQ(frontEnd.boxes.size(), 2u);
  const pm::MessageBoxRequest& box = frontEnd.boxes[0];
  EXPECT_EQ(box.ownerDialogId, kDialog);
  EXPECT_EQ(box.caption, "Error");
  EXPECT_EQ(box.captionId, 4010u);
  EXPECT_EQ(box.text, "Type an address.");
  EXPECT_EQ(box.textId, 4913u);
  EXPECT_EQ(box.style, MB_YESNO | MB_ICONQUESTION | MB_MOVEABLE);
  EXPECT_EQ(frontEnd.boxes[1].ownerDialogId, 0u) << "the host's window is no dialog";
  EXPECT_FALSE(frontEnd.boxes[1].textId);
}

// Two modules hold the same text "Error" under different ids. The text alone cannot tell them
// apart, so the later load decides: 6000 rather than 4010.
TEST_F(StringsHelpTest, MostRecentLoadOfATextNamesIt) {
  pm::ResourceModule other;
  other.strings[6000] = "Error";
  HMODULE second = pm::RegisterResourceModule(other);
  onInit = [&](HWND d, MPARAM) {
    char buffer[41];
    WinLoadString(1, module, 4010, sizeof buffer, buffer);
    WinLoadString(1, second, 6000, sizeof buffer, buffer);
    WinMessageBox(HWND_DESKTOP, d, buffer, buffer, 0, MB_OK);
    WinDismissDlg(d, 0);
  };
  Run();
  ASSERT_EQ(frontEnd.boxes.size(), 1u);
  EXPECT_EQ(frontEnd.boxes[0].captionId, 6000u);
}

// The answers follow from the button style alone, in the order of the buttons; icon and moveable
// flags add nothing.
TEST_F(StringsHelpTest, AnswersOfEachStyle) {
  EXPECT_THAT(pm::MessageBoxAnswers(MB_OK | MB_ICONHAND | MB_MOVEABLE), ElementsAre(MBID_OK));
  EXPECT_THAT(pm::MessageBoxAnswers(MB_YESNO | MB_ICONEXCLAMATION), ElementsAre(MBID_YES, MBID_NO));
  EXPECT_THAT(pm::MessageBoxAnswers(MB_OKCANCEL), ElementsAre(MBID_OK, MBID_CANCEL));
}

// At namespace scope because the dialog procedure in the test below is a plain function pointer,
// and a lambda converts to one only without captures.
HWND helpForTest = NULLHANDLE;

class HelpTest : public WindowSystemTest {
 protected:
  // The base set-up resets the window system, so the library is registered after it.
  void SetUp() override {
    WindowSystemTest::SetUp();
    pm::HelpLibrary library;
    library.title = "Help";
    library.panels[10000] = {10000, "Socket Access", "Choose what to configure."};
    pm::RegisterHelpLibrary("C:\\KADE\\KADEHELP.HLP", library);
  }

  HWND CreateHelp(const char* library) {
    HELPINIT init{};
    init.cb = 32;
    // The high word 0xFFFF says that the low word is the id of a help table and not part of a
    // pointer. The result is 0xFFFF1360, with 4960 being 0x1360, looked up in the module given
    // next.
    init.phtHelpTable = 0xFFFF0000u | 4960;
    init.hmodHelpTableModule = module;
    init.pszHelpLibraryName = library;
    return WinCreateHelpInstance(1, &init);
  }
};

TEST_F(HelpTest, DisplayHelpHandsThePanelToTheFrontEnd) {
  // Written in lower case although the library was registered in upper case, so the lookup has to
  // ignore case.
  HWND help = CreateHelp("c:\\kade\\kadehelp.hlp");
  ASSERT_NE(help, NULLHANDLE);
  EXPECT_TRUE(WinAssociateHelpInstance(help, host.frame));
  EXPECT_TRUE(WinLoadHelpTable(help, 4960, module));
  onCommand = [&](HWND d, ULONG id) {
    if (id == kOk) WinDismissDlg(d, id);
  };
  // The dialog answers WM_HELP itself, as every dialog of the module does.
  onInit = [&](HWND, MPARAM) {};
  // The help event reaches the procedure as WM_HELP while the dialog stays open; the press then
  // arrives as WM_COMMAND and ends it. Without the press the dialog would get no event that
  // dismisses it.
  frontEnd.events = {Help(), Press(kOk)};
  auto proc = [](HWND d, ULONG message, MPARAM mp1, MPARAM mp2) -> MRESULT {
    if (message == WM_HELP) {
      WinSendMsg(helpForTest, HM_DISPLAY_HELP, MPFROMSHORT(10000), MPFROMSHORT(HM_RESOURCEID));
      // No panel has this id. The request still reaches the front end, marked as not found and
      // with an empty title.
      WinSendMsg(helpForTest, HM_DISPLAY_HELP, MPFROMSHORT(10999), MPFROMSHORT(HM_RESOURCEID));
      return 0;
    }
    return RecordingProc(d, message, mp1, mp2);
  };
  // Must be set before the dialog runs, since the procedure reads it while handling WM_HELP.
  helpForTest = help;
  WinDlgBox(HWND_DESKTOP, host.frame, proc, module, kDialog, nullptr);
  ASSERT_EQ(frontEnd.panels.size(), 2u);
  EXPECT_EQ(frontEnd.panels[0].dialogId, kDialog);
  EXPECT_EQ(frontEnd.panels[0].panelId, 10000u);
  EXPECT_TRUE(frontEnd.panels[0].found);
  EXPECT_EQ(frontEnd.panels[0].title, "Socket Access");
  EXPECT_EQ(frontEnd.panels[0].text, "Choose what to configure.");
  EXPECT_EQ(frontEnd.panels[1].panelId, 10999u);
  EXPECT_FALSE(frontEnd.panels[1].found);
  EXPECT_EQ(frontEnd.panels[1].title, "");

  EXPECT_TRUE(WinDestroyHelpInstance(help));
  EXPECT_FALSE(WinDestroyHelpInstance(help));
  WinSendMsg(help, HM_DISPLAY_HELP, MPFROMSHORT(10000), 0);
  EXPECT_EQ(frontEnd.panels.size(), 2u) << "a destroyed instance shows nothing";
}

// Failure shows both in the null handle and in a nonzero ulReturnCode. Code that carries on with
// the null handle gets FALSE from associating it, and a display message sent to it shows no panel.
TEST_F(HelpTest, MissingLibraryGivesNoHelpInstance) {
  HELPINIT init{};
  init.pszHelpLibraryName = "C:\\NOWHERE\\NONE.HLP";
  EXPECT_EQ(WinCreateHelpInstance(1, &init), NULLHANDLE);
  EXPECT_NE(init.ulReturnCode, 0u);
  EXPECT_FALSE(WinAssociateHelpInstance(NULLHANDLE, host.frame));
  WinSendMsg(NULLHANDLE, HM_DISPLAY_HELP, MPFROMSHORT(10000), 0);
  EXPECT_TRUE(frontEnd.panels.empty());
}

}  // namespace
}  // namespace pmtest
