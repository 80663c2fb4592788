// Modal dialogs: creation from templates, the modal loop, nesting, the
// default dialog procedure and input that the window system refuses.
#include <gmock/gmock.h>

#include "pm_fixture.h"

namespace pmtest {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

class DialogsTest : public WindowSystemTest {};

TEST_F(DialogsTest, MissingTemplateOrModuleShowsNothing) {
  EXPECT_EQ(Run(999), DID_ERROR);
  // The module handle here was never loaded. As with a missing template, the failure comes before
  // the front end hears of a dialog and before WM_INITDLG, so both records stay empty.
  EXPECT_EQ(WinDlgBox(HWND_DESKTOP, host.frame, RecordingProc, 0x1234, kDialog, nullptr), DID_ERROR);
  EXPECT_TRUE(frontEnd.log.empty());
  EXPECT_TRUE(received.empty());
}

TEST_F(DialogsTest, InitialisationGetsTheCreationParameterAndControlsFromTheTemplate) {
  int parameter = 2;
  void* seen = nullptr;
  onInit = [&](HWND d, MPARAM mp2) {
    seen = PVOIDFROMMP(mp2);
    auto state = pm::QueryDialog(d);
    ASSERT_TRUE(state);
    EXPECT_EQ(state->id, kDialog);
    EXPECT_EQ(state->title, "Everything");
    EXPECT_EQ(state->owner, host.frame);
    EXPECT_TRUE(state->visible);
    EXPECT_EQ(state->controls.size(), pmtest::TestModule().dialogs[kDialog].controls.size());
    EXPECT_EQ(state->controls.front().text, "Status");
    EXPECT_TRUE(pm::QueryControl(d, kOk)->isDefault);
    // The dialog already counts as modal while WM_INITDLG is being handled, not only once its loop
    // waits for input.
    EXPECT_EQ(pm::ModalDialogs(), std::vector<HWND>{d});
    // Dismissing during initialisation ends the dialog without any input. The front end still sees
    // it open and end, and the given result 4102 is returned unchanged.
    WinDismissDlg(d, 4102);
  };
  EXPECT_EQ(Run(kDialog, &parameter), 4102u);
  EXPECT_EQ(seen, &parameter);
  EXPECT_THAT(frontEnd.log, ElementsAre("open 500", "end 500 4102"));
  EXPECT_TRUE(pm::ModalDialogs().empty());
}

TEST_F(DialogsTest, DefaultDialogProcedureEndsOnOkCancelAndClose) {
  struct Case {
    pm::UserEvent event;
    ULONG result;
  };
  const Case cases[] = {
      {Press(kOk), DID_OK},
      {Press(kCancel), DID_CANCEL},
      {Close(), DID_CANCEL},
      {Escape(), DID_CANCEL},
  };
  for (const Case& c : cases) {
    frontEnd.events = {Press(kPush), Help(), c.event};  // the first two end nothing
    EXPECT_EQ(Run(), c.result);
    // An empty queue proves that the dialog stayed open through the push button and the help
    // request, and ended on the third event.
    EXPECT_TRUE(frontEnd.events.empty());
  }
}

TEST_F(DialogsTest, HandlerOpeningAnotherDialogNestsItsLoop) {
  std::vector<HWND> stackInside;
  onCommand = [&](HWND d, ULONG id) {
    if (id == kPush) {
      WinShowWindow(d, FALSE);
      onCommand = nullptr;  // the second dialog ends through the default procedure
      ULONG inner = WinDlgBox(HWND_DESKTOP, d, RecordingProc, module, kSecondDialog, nullptr);
      EXPECT_EQ(inner, DID_CANCEL);
      WinShowWindow(d, TRUE);
    }
  };
  onInit = [&](HWND, MPARAM) {};
  // All three events share one queue: the outer dialog takes kPush, the inner one kCancel, and the
  // outer one kOk after the inner has returned. Showing the outer dialog again is needed for that
  // last step, since a hidden dialog refuses input.
  frontEnd.events = {Press(kPush), Press(kCancel), Press(kOk)};
  EXPECT_EQ(Run(), DID_OK);
  EXPECT_THAT(frontEnd.log, ElementsAre("open 500", "open 510", "end 510 2", "end 500 1"));
}

TEST_F(DialogsTest, InputTheControlsCannotTakeIsRefused) {
  struct Case {
    pm::UserEvent event;
    std::string reason;
  };
  // Each reason names the dialog, the kind of control and its id, so a failing script can be
  // traced to its step. The list box case fails on its content, not its kind: the list is empty,
  // so there is no item 0.
  const Case cases[] = {
      {Press(kHiddenPush), "dialog 500: push button 12 is hidden"},
      {Press(kDisabledPush), "dialog 500: push button 13 is disabled"},
      {Press(999), "dialog 500 has no control 999"},
      {Press(kRadioA), "dialog 500: radio button 20 is not a push button"},
      {Click(kPush), "dialog 500: push button 11 is not a radio button or check box"},
      {Type(kList, "x"), "dialog 500: list box 50 is not an entry field or combination box"},
      {Select(kList, 0), "dialog 500: list box 50 has 0 items, no item 0"},
      {Spin(kEntry, 1), "dialog 500: entry field 40 is not a spin button"},
  };
  for (const Case& c : cases) {
    frontEnd.log.clear();
    received.clear();
    // A refused event leaves the dialog running, so OK has to follow to end it.
    frontEnd.events = {c.event, Press(kOk)};
    EXPECT_EQ(Run(), DID_OK);
    EXPECT_THAT(frontEnd.log, ElementsAre("open 500", "refused: " + c.reason, "end 500 1"));
    int commands = 0;
    // Each comparison adds 0 or 1, so this counts commands and control notifications together. The
    // total of 1 is the OK button's command; the refused event left no message behind.
    for (const ReceivedMessage& m : received) commands += m.message == WM_COMMAND || m.message == WM_CONTROL;
    EXPECT_EQ(commands, 1) << c.reason << ": only OK reached the dialog";
  }
}

TEST_F(DialogsTest, HiddenDialogTakesNoInput) {
  onInit = [&](HWND d, MPARAM) { WinShowWindow(d, FALSE); };
  // The hidden dialog refuses even OK, so nothing could end it by normal means. Throwing on the
  // refusal gets out of the modal loop, which is why the log has no "end" entry.
  frontEnd.throwOnRefusal = true;
  frontEnd.events = {Press(kOk)};
  EXPECT_THROW(Run(), pm::RunAborted);
  EXPECT_THAT(frontEnd.log, ElementsAre("open 500", "refused: dialog 500 is hidden"));
}

TEST_F(DialogsTest, EndOfInputAbortsTheRunAndDestroysEveryDialog) {
  HWND outer = NULLHANDLE;
  onCommand = [&](HWND d, ULONG) {
    outer = d;
    onCommand = nullptr;
    WinDlgBox(HWND_DESKTOP, d, RecordingProc, module, kSecondDialog, nullptr);
  };
  // The single event opens the second dialog, whose loop then finds no input. The exception names
  // dialog 510, the innermost one waiting, and passes through both WinDlgBox calls.
  frontEnd.events = {Press(kPush)};
  try {
    Run();
    ADD_FAILURE() << "the run went on without input";
  } catch (const pm::RunAborted& aborted) {
    EXPECT_THAT(aborted.what(), HasSubstr("dialog 510"));
  }
  // Both dialogs must be gone after the exception: the modal list is empty, the outer handle no
  // longer resolves and the host frame is the top window again.
  EXPECT_TRUE(pm::ModalDialogs().empty());
  EXPECT_FALSE(pm::QueryDialog(outer));
  EXPECT_EQ(WinQueryWindow(HWND_DESKTOP, QW_TOP), host.frame);
}

TEST_F(DialogsTest, WithoutAFrontEndADialogCannotRun) {
  // A dialog without a front end has no source of input, so the run is aborted instead of waiting
  // forever, and no modal dialog is left behind.
  pm::InstallFrontEnd(nullptr);
  EXPECT_THROW(Run(), pm::RunAborted);
  EXPECT_TRUE(pm::ModalDialogs().empty());
}

TEST_F(DialogsTest, FocusStartsOnTheFirstTabStopAndReturnsToTheOwner) {
  onInit = [&](HWND d, MPARAM) {
    // The focus is already on the first tab stop when WM_INITDLG arrives, so a handler may rely on
    // it or move it.
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), Item(d, kRadioA));
    WinDismissDlg(d, 0);
  };
  Run();
  // Stops here on an empty record, because the calls to front() below need at least one message.
  ASSERT_FALSE(received.empty());
  EXPECT_EQ(received.front().message, WM_INITDLG);
  EXPECT_NE(HWNDFROMMP(received.front().mp1), NULLHANDLE) << "WM_INITDLG names the focus window";
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), host.frame);
}

}  // namespace
}  // namespace pmtest
