// The dialog harness that the module's dialog tests run on: the installed
// resource module, the run state of a configuration run and help.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "dialogs/common/dialog_context.h"
#include "platform/pm/pmwin.h"
#include "platform/pm/resource_module.h"
#include "run/run_state.h"
#include "support/dialog_harness.h"

namespace {

using ::testing::Contains;

// Drives the dialog harness with short scripts, runs a small dialog procedure under each, and
// reads back the transcript, the controls at the end and the run state that the harness prepared.
// Expected texts come from the module in the build's share directory, read once, so the tests hold
// whatever wording it carries. Both procedures must call KeepDialogParam at WM_INITDLG before they
// use ContextOf, since the context arrives as that message's second parameter. NotesItsContextProc
// hands the address it finds to its test through the global handedContext.
const pm::ResourceModule& Installed() {
  static const pm::ResourceModule module =
      *pm::ReadResourceModule(std::filesystem::path(KADE_BUILD_DIR) / "share" / "FENUMRES.DLL").module;
  return module;
}

// A dialog of the module's kind: it finds the run in the context it is handed.
MRESULT HubLikeProc(HWND dialog, ULONG message, MPARAM mp1, MPARAM mp2) {
  switch (message) {
    case WM_INITDLG:
      KeepDialogParam(dialog, mp2);
      // The script expects string 4097 in control 308, so this shows that the procedure reached
      // the prepared run and its loaded texts.
      WinSetDlgItemText(dialog, 308, ContextOf(dialog).run.Texts.Configured.c_str());
      return 0;
    case WM_HELP:
      // HM_RESOURCEID marks the first parameter as a panel number, not a panel name; the
      // transcript must show the same 10060.
      WinSendMsg(ContextOf(dialog).run.HelpInstance, HM_DISPLAY_HELP, MPFROMSHORT(10060), MPFROMSHORT(HM_RESOURCEID));
      return 0;
  }
  return WinDefDlgProc(dialog, message, mp1, mp2);
}

TEST(DialogHarness, PrepareTheRunAsTheEntryWould) {
  kadetest::DialogHarness harness;
  EXPECT_TRUE(harness.machine().Exists("C:\\KADE\\DLL\\FENUMRES.DLL"));
  EXPECT_TRUE(harness.machine().Exists("C:\\VORN\\ETC"));
  EXPECT_EQ(harness.run().OwnerWindow, harness.host().frame);
  EXPECT_EQ(harness.run().ProductDir.view(), "C:\\VORN");
  EXPECT_EQ(harness.run().Texts.NotConfigured.view(), Installed().strings.at(4096));
  EXPECT_EQ(harness.run().Texts.Configured.view(), Installed().strings.at(4097));
  EXPECT_EQ(harness.run().Texts.Pending.view(), Installed().strings.at(4098));
  EXPECT_NE(harness.run().HelpInstance, NULLHANDLE);
}

TEST(DialogHarness, RunsADialogUnderItsScript) {
  kadetest::DialogHarness harness(
      "dialog 300\n"
      "expect 308 text \"" +
      Installed().strings.at(4097) +
      "\"\n"
      "help\n"
      "click 302\n"
      "press 2\n");
  // Button 2 is Cancel. The procedure leaves WM_COMMAND to WinDefDlgProc, which dismisses the
  // dialog with the button's id as its result.
  EXPECT_EQ(harness.RunDialog(HubLikeProc, 300), DID_CANCEL);
  EXPECT_FALSE(harness.StepsRemain());
  EXPECT_THAT(harness.transcript(), Contains(R"({"event":"help","dialog":300,"panel":10060})"));
  EXPECT_THAT(harness.transcript(), Contains(R"({"event":"end","dialog":300,"result":2})"));
  auto routes = harness.ControlAtEnd(300, 302);
  ASSERT_TRUE(routes);
  EXPECT_TRUE(routes->checked);
  EXPECT_TRUE(harness.TakePosted().empty());
}

// The context a dialog of the harness works on: the harness's own, new with
// each harness whatever the one before left in its.
const RunContext* handedContext = nullptr;

MRESULT NotesItsContextProc(HWND dialog, ULONG message, MPARAM mp1, MPARAM mp2) {
  if (message == WM_INITDLG) {
    KeepDialogParam(dialog, mp2);
    handedContext = &ContextOf(dialog);
  }
  return WinDefDlgProc(dialog, message, mp1, mp2);
}

TEST(DialogHarness, EachHarnessHandsItsDialogsANewContextOfItsOwn) {
  {
    kadetest::DialogHarness earlier;
    // These changes touch the model, the removed route and the drive table, so state shared with
    // the next harness would show in one of them.
    earlier.model().Control.INETAccess = 1;
    earlier.context().removedRoute.Type.assign("net");
    earlier.context().drives.Entries[0].LocalFixed = 1;
  }
  kadetest::DialogHarness harness("dialog 300\npress 2\n");
  EXPECT_EQ(harness.model().Control.INETAccess, 0);
  EXPECT_TRUE(harness.context().removedRoute.Type.empty());
  EXPECT_EQ(harness.context().drives.Entries[0].LocalFixed, 0);
  EXPECT_EQ(harness.RunDialog(NotesItsContextProc, 300), DID_CANCEL);
  EXPECT_EQ(handedContext, &harness.context());
}

TEST(DialogHarness, ReportsAMismatchWithItsLine) {
  kadetest::DialogHarness harness("dialog 300\npress 999\n");
  EXPECT_EQ(harness.RunDialogExpectingMismatch(HubLikeProc, 300),
            "script line 2: \"press 999\" refused: dialog 300 has no control 999");
}

}  // namespace
