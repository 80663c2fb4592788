// Message boxes with their texts from the resource module and the centring
// of dialogs over a reference window.
#include "run/messages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/pm/window_system.h"
#include "run/run_state.h"
#include "support/dialog_harness.h"
#include "support/fake_front_ends.h"

namespace {

// Answers every message box with a fixed button and keeps the requests.
kadetest::RecordingFrontEnd Answering(ULONG answer) {
  kadetest::RecordingFrontEnd frontEnd;
  frontEnd.defaultAnswer = answer;
  return frontEnd;
}

TEST(Messages, BoxesLoadTheirTextsAndAreAlwaysMovable) {
  kadetest::DialogHarness harness;
  kadetest::RecordingFrontEnd frontEnd = Answering(MBID_NO);
  // The front end must be in place before the first box, and it is taken out again before the
  // local object goes out of scope, so that no pointer to it remains.
  pm::InstallFrontEnd(&frontEnd);
  const HWND owner = harness.host().frame;

  ShowErrorBox(harness.run(), owner, 4937);
  EXPECT_EQ(ShowMessage(harness.run(), owner, 4080, 4947, MB_YESNO | MB_ICONEXCLAMATION), MBID_NO);
  // ShowErrorBox takes the text before the optional caption, while ShowMessage takes the caption
  // first: here 4974 is the text and 4975 the caption.
  ShowErrorBox(harness.run(), owner, 4974, 4975);
  pm::InstallFrontEnd(nullptr);

  struct Expected {
    ULONG caption, text, style;
  };
  // Without a caption an error box gets 4010. MB_MOVEABLE is in each expected style although no
  // call passes it.
  const Expected expected[] = {{4010, 4937, MB_OK | MB_ICONHAND | MB_MOVEABLE},
                               {4080, 4947, MB_YESNO | MB_ICONEXCLAMATION | MB_MOVEABLE},
                               {4975, 4974, MB_OK | MB_ICONHAND | MB_MOVEABLE}};
  // This has to stop the test on a wrong count, since the loop reads three elements by index.
  ASSERT_EQ(frontEnd.boxes.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    const pm::MessageBoxRequest& box = frontEnd.boxes[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(box.owner, owner);
    EXPECT_EQ(box.captionId, expected[i].caption);
    EXPECT_EQ(box.textId, expected[i].text);
    EXPECT_EQ(box.style, expected[i].style);
    EXPECT_FALSE(box.text.empty());
    EXPECT_LE(box.caption.size(), 40u);
    EXPECT_LE(box.text.size(), 511u);
  }
}

TEST(Messages, HelpGoesToTheRunsHelpInstance) {
  kadetest::DialogHarness harness;
  kadetest::RecordingFrontEnd frontEnd = Answering(MBID_OK);
  pm::InstallFrontEnd(&frontEnd);
  DisplayHelp(harness.run(), 10060);
  pm::InstallFrontEnd(nullptr);
  ASSERT_EQ(frontEnd.panels.size(), 1u);
  EXPECT_EQ(frontEnd.panels[0].panelId, 10060u);
  // A panel id that the help instance cannot resolve would still be recorded, so the lookup is
  // checked separately.
  EXPECT_TRUE(frontEnd.panels[0].found);
}

TEST(Centring, FromTheTwoSizesOnlyTruncatingTowardsZero) {
  struct Case {
    LONG refW, refH, dlgW, dlgH, x, y;
  };
  // In the last case the dialog is larger than its reference: (60-71)/2 is -5 and (20-25)/2 is -2
  // by integer division, where a right shift would give -6 and -3. Negative positions are kept,
  // not raised to 0.
  const Case cases[] = {
      {80, 25, 30, 10, 25, 7},  // (80-30)/2, (25-10)/2 = 7.5 -> 7
      {80, 25, 31, 11, 24, 7},  // 24.5 -> 24
      {80, 25, 80, 25, 0, 0},
      {60, 20, 71, 25, -5, -2},  // -5.5 -> -5, -2.5 -> -2
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.dlgW) + "x" + std::to_string(c.dlgH));
    // Each case starts with no windows, so the frames of the case before cannot influence it.
    pm::ResetWindowSystem();
    pm::HostFrame reference = pm::CreateHostFrame("reference", 1, c.refW, c.refH);
    pm::HostFrame dialog = pm::CreateHostFrame("dialog", 1, c.dlgW, c.dlgH);
    // The reference's own position does not count.
    WinSetWindowPos(reference.frame, HWND_TOP, 13, 4, 0, 0, SWP_MOVE);
    // Hidden first, so that the visibility check at the end proves that centring also shows the
    // dialog.
    WinShowWindow(dialog.frame, FALSE);

    CentreDialog(dialog.frame, reference.frame);
    SWP position{};
    ASSERT_TRUE(WinQueryWindowPos(dialog.frame, &position));
    EXPECT_EQ(position.x, c.x);
    EXPECT_EQ(position.y, c.y);
    EXPECT_EQ(position.cx, c.dlgW);
    EXPECT_EQ(position.cy, c.dlgH);
    EXPECT_TRUE(WinIsWindowVisible(dialog.frame));
  }
  pm::ResetWindowSystem();
}

}  // namespace
