// Window services: the tree, positions, visibility, styles, focus,
// presentation parameters and the posted-message queue.
#include <gmock/gmock.h>

#include "pm_fixture.h"

namespace pmtest {
namespace {

using ::testing::ElementsAre;

class WindowsTest : public WindowSystemTest {};

// The first child is the top one and the last is the bottom one. QW_TOP and QW_BOTTOM ask about
// the children of the window given, while QW_NEXT and QW_PREV step among its siblings. Running off
// the end, having no children and an unknown handle all give NULLHANDLE.
TEST_F(WindowsTest, HostFrameChildrenRunFromTopToBottom) {
  ASSERT_EQ(host.children.size(), 2u);
  struct Case {
    HWND window;
    LONG command;
    HWND expected;
  };
  const Case cases[] = {
      {host.frame, QW_TOP, host.children[0]},
      {host.frame, QW_BOTTOM, host.children[1]},
      {host.children[0], QW_NEXT, host.children[1]},
      {host.children[1], QW_NEXT, NULLHANDLE},
      {host.children[1], QW_PREV, host.children[0]},
      {host.children[0], QW_PARENT, host.frame},
      {host.frame, QW_PARENT, HWND_DESKTOP},
      {host.children[0], QW_BOTTOM, NULLHANDLE},  // no children of its own
      {0xDEAD, QW_BOTTOM, NULLHANDLE},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WinQueryWindow(c.window, c.command), c.expected) << c.window << " " << c.command;
  }
}

// Parent and owner differ: the dialog is a child of the desktop, but is owned by the host frame
// that Run passes to WinDlgBox. The handle is kept outside the body so that it can be checked once
// the dialog has ended.
TEST_F(WindowsTest, DialogBelongsToTheDesktopAndItsOwner) {
  HWND dialog = NULLHANDLE;
  WithDialog([&](HWND d) {
    dialog = d;
    EXPECT_EQ(WinQueryWindow(d, QW_PARENT), HWND_DESKTOP);
    EXPECT_EQ(WinQueryWindow(d, QW_OWNER), host.frame);
    EXPECT_EQ(WinQueryWindow(Item(d, kStatic), QW_PARENT), d);
    EXPECT_EQ(WinQueryWindow(HWND_DESKTOP, QW_TOP), d);  // the newest window is on top
    EXPECT_EQ(WinWindowFromID(d, 999), NULLHANDLE);
  });
  EXPECT_FALSE(pm::QueryDialog(dialog)) << "the dialog is destroyed when it ends";
}

// The flags decide which arguments of WinSetWindowPos count. With SWP_MOVE but no SWP_SIZE the
// sizes 0, 0 are ignored and 60 by 19 stays; with SWP_SIZE but no SWP_MOVE the position 0, 0 is
// ignored and 10, 3 stays.
TEST_F(WindowsTest, PositionsAndSizes) {
  SWP desktop{};
  ASSERT_TRUE(WinQueryWindowPos(HWND_DESKTOP, &desktop));
  EXPECT_EQ(desktop.cx, 80);
  EXPECT_EQ(desktop.cy, 25);
  WithDialog([&](HWND d) {
    SWP swp{};
    ASSERT_TRUE(WinQueryWindowPos(d, &swp));
    // Compared as one vector, so a failure prints all four numbers together. The expected ones are
    // those TestModule gives the dialog.
    EXPECT_EQ(std::vector<LONG>({swp.x, swp.y, swp.cx, swp.cy}), std::vector<LONG>({3, 2, 60, 19}));
    // Hidden first, as otherwise the visibility check after SWP_SHOW would pass without the flag
    // doing anything.
    WinShowWindow(d, FALSE);
    // What the centring routine does: move and show, sizes unchanged.
    EXPECT_TRUE(WinSetWindowPos(d, HWND_TOP, 10, 3, 0, 0, SWP_MOVE | SWP_SHOW));
    ASSERT_TRUE(WinQueryWindowPos(d, &swp));
    EXPECT_EQ(std::vector<LONG>({swp.x, swp.y, swp.cx, swp.cy}), std::vector<LONG>({10, 3, 60, 19}));
    EXPECT_TRUE(WinIsWindowVisible(d));
    EXPECT_TRUE(WinSetWindowPos(d, HWND_TOP, 0, 0, 20, 5, SWP_SIZE | SWP_HIDE));
    ASSERT_TRUE(WinQueryWindowPos(d, &swp));
    EXPECT_EQ(std::vector<LONG>({swp.x, swp.y, swp.cx, swp.cy}), std::vector<LONG>({10, 3, 20, 5}));
    EXPECT_FALSE(WinIsWindowVisible(d));
  });
  // The structure was filled by the earlier query, so only the return value tells that this one
  // failed.
  EXPECT_FALSE(WinQueryWindowPos(0xDEAD, &desktop));
}

TEST_F(WindowsTest, VisibilityEnablingAndStyles) {
  WithDialog([&](HWND d) {
    HWND push = Item(d, kPush);
    EXPECT_TRUE(WinIsWindowVisible(push));
    EXPECT_FALSE(WinIsWindowVisible(Item(d, kHiddenPush)));
    EXPECT_FALSE(WinIsWindowEnabled(Item(d, kDisabledPush)));

    // WinIsWindowVisible takes the parent into account, while QueryControl reports the control's
    // own flag. Hiding the dialog must leave that flag alone, so that showing it again brings back
    // just the controls that were visible before.
    WinShowWindow(d, FALSE);
    EXPECT_FALSE(WinIsWindowVisible(push)) << "a control of a hidden dialog is not visible";
    EXPECT_TRUE(pm::QueryControl(d, kPush)->visible) << "its own flag is kept";
    WinShowWindow(d, TRUE);

    // The enabled state and the WS_DISABLED bit of the style word are two views of one state and
    // must change together.
    WinEnableWindow(push, FALSE);
    EXPECT_FALSE(WinIsWindowEnabled(push));
    EXPECT_TRUE(WinQueryWindowULong(push, QWL_STYLE) & WS_DISABLED);
    WinEnableWindow(push, TRUE);
    EXPECT_TRUE(WinIsWindowEnabled(push));

    // Taking a button out of the tab order and back, as the interface dialog does.
    HWND ok = Item(d, kOk);
    // The style is one word holding several flags. The caller reads it, clears a single bit and
    // writes the whole word back, so the other bits have to survive the round trip; the visible
    // flag is checked for that. Writing the saved word back restores the tab stop.
    ULONG style = WinQueryWindowULong(ok, QWL_STYLE);
    EXPECT_TRUE(style & WS_TABSTOP);
    WinSetWindowULong(ok, QWL_STYLE, style & ~WS_TABSTOP);
    EXPECT_FALSE(pm::QueryControl(d, kOk)->tabstop);
    EXPECT_TRUE(pm::QueryControl(d, kOk)->visible);
    WinSetWindowULong(ok, QWL_STYLE, style);
    EXPECT_TRUE(pm::QueryControl(d, kOk)->tabstop);
    EXPECT_TRUE(pm::QueryControl(d, kRadioA)->group);
  });
}

TEST_F(WindowsTest, FocusCursorAndFont) {
  WithDialog([&](HWND d) {
    HWND entry = Item(d, kEntry);
    EXPECT_TRUE(WinSetFocus(HWND_DESKTOP, entry));
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), entry);
    EXPECT_TRUE(pm::QueryControl(d, kEntry)->focused);
    // A failed call is reported by FALSE, here for a handle that names no window.
    EXPECT_FALSE(WinSetFocus(HWND_DESKTOP, 0xDEAD));

    WinShowCursor(entry, FALSE);
    EXPECT_FALSE(pm::QueryControl(d, kEntry)->cursorShown);

    // An array and not a pointer, so that sizeof gives the length of the data with its null: 20
    // characters and the terminator make 21. The stored font must come back without that null, or
    // the comparison would fail.
    static const char kFont[] = "10.System Monospaced";
    EXPECT_TRUE(WinSetPresParam(Item(d, kList), PP_FONTNAMESIZE, sizeof kFont, kFont));
    EXPECT_EQ(pm::QueryControl(d, kList)->font, "10.System Monospaced");
  });
}

// Texts are set through the window calls and read back through the queries, for the dialog's title
// as well as for a control. The length returned leaves out the null: "Configured" gives 10.
TEST_F(WindowsTest, WindowTexts) {
  WithDialog([&](HWND d) {
    char buffer[40];
    WinQueryWindowText(d, sizeof buffer, buffer);
    EXPECT_STREQ(buffer, "Everything");
    WinSetWindowText(d, "Add a name server");
    EXPECT_EQ(pm::QueryDialog(d)->title, "Add a name server");
    WinSetDlgItemText(d, kStatic, "Configured");
    EXPECT_EQ(WinQueryDlgItemText(d, kStatic, sizeof buffer, buffer), 10u);
    EXPECT_STREQ(buffer, "Configured");
    EXPECT_FALSE(WinSetDlgItemText(d, kList, "x")) << "a list box has no text of its own";
  });
}

TEST_F(WindowsTest, PostedMessagesWaitInOrderUntilTheHostTakesThem) {
  HWND bottom = WinQueryWindow(host.frame, QW_BOTTOM);
  EXPECT_TRUE(WinPostMsg(bottom, 4102, 0, 2));
  EXPECT_TRUE(WinPostMsg(bottom, 4144, 0, 0));
  // The refused message must not enter the queue either; the match on exactly two entries below
  // proves it.
  EXPECT_FALSE(WinPostMsg(0xDEAD, 1, 0, 0));
  std::vector<std::vector<MPARAM>> posted;
  // Each message is flattened into a vector of numbers so that the matcher can compare order and
  // content at once. Taking the messages empties the queue, so a second call finds none.
  for (const pm::PostedMessage& m : pm::TakePostedMessages()) posted.push_back({m.window, m.message, m.mp1, m.mp2});
  EXPECT_THAT(posted, ElementsAre(std::vector<MPARAM>{bottom, 4102, 0, 2}, std::vector<MPARAM>{bottom, 4144, 0, 0}));
  EXPECT_TRUE(pm::TakePostedMessages().empty());
}

// A reset drops the frames, their children, the queue and the installed front end, but the desktop
// can still be queried. TearDown resets once more afterwards, so a reset must also work on an
// already empty system.
TEST_F(WindowsTest, ResetForgetsWindowsAndQueue) {
  WinPostMsg(host.frame, 1, 0, 0);
  pm::ResetWindowSystem();
  EXPECT_TRUE(pm::TakePostedMessages().empty());
  EXPECT_EQ(WinQueryWindow(host.frame, QW_BOTTOM), NULLHANDLE);
  EXPECT_EQ(WinQueryWindow(HWND_DESKTOP, QW_TOP), NULLHANDLE);
  EXPECT_EQ(pm::InstalledFrontEnd(), nullptr);
  SWP desktop{};
  EXPECT_TRUE(WinQueryWindowPos(HWND_DESKTOP, &desktop));
}

}  // namespace
}  // namespace pmtest
