// The dialog harness that the module's dialog tests run on: the installed
// resource module, the run state of a configuration run and help.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/pm/pmwin.h"
#include "platform/pm/resource_module.h"
#include "run/run_state.h"
#include "support/dialog_harness.h"

namespace {

using ::testing::Contains;

const pm::ResourceModule& Installed() {
  static const pm::ResourceModule module =
      *pm::ReadResourceModule(std::filesystem::path(KADE_BUILD_DIR) / "share" / "FENUMRES.DLL").module;
  return module;
}

MRESULT HubLikeProc(HWND dialog, ULONG message, MPARAM mp1, MPARAM mp2) {
  switch (message) {
    case WM_INITDLG: WinSetDlgItemText(dialog, 308, ::Run().Texts.Configured.c_str()); return 0;
    case WM_HELP:
      WinSendMsg(::Run().HelpInstance, HM_DISPLAY_HELP, MPFROMSHORT(10060), MPFROMSHORT(HM_RESOURCEID));
      return 0;
  }
  return WinDefDlgProc(dialog, message, mp1, mp2);
}

TEST(DialogHarness, PrepareTheRunAsTheEntryWould) {
  kadetest::DialogHarness harness;
  EXPECT_TRUE(harness.machine().Exists("C:\\KADE\\DLL\\FENUMRES.DLL"));
  EXPECT_TRUE(harness.machine().Exists("C:\\VORN\\ETC"));
  EXPECT_EQ(::Run().OwnerWindow, harness.host().frame);
  EXPECT_EQ(::Run().ProductDir.view(), "C:\\VORN");
  EXPECT_EQ(::Run().Texts.NotConfigured.view(), Installed().strings.at(4096));
  EXPECT_EQ(::Run().Texts.Configured.view(), Installed().strings.at(4097));
  EXPECT_EQ(::Run().Texts.Pending.view(), Installed().strings.at(4098));
  EXPECT_NE(::Run().HelpInstance, NULLHANDLE);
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
  EXPECT_EQ(harness.RunDialog(HubLikeProc, 300), DID_CANCEL);
  EXPECT_FALSE(harness.StepsRemain());
  EXPECT_THAT(harness.transcript(), Contains(R"({"event":"help","dialog":300,"panel":10060})"));
  EXPECT_THAT(harness.transcript(), Contains(R"({"event":"end","dialog":300,"result":2})"));
  auto routes = harness.ControlAtEnd(300, 302);
  ASSERT_TRUE(routes);
  EXPECT_TRUE(routes->checked);
  EXPECT_TRUE(harness.TakePosted().empty());
}

TEST(DialogHarness, ReportsAMismatchWithItsLine) {
  kadetest::DialogHarness harness("dialog 300\npress 999\n");
  EXPECT_EQ(harness.RunDialogExpectingMismatch(HubLikeProc, 300),
            "script line 2: \"press 999\" refused: dialog 300 has no control 999");
}

}  // namespace
