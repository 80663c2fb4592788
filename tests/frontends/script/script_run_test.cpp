// Scripts played against dialogs: the transcript of a run, and the
// mismatches that end one.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "frontends/script/script_frontend.h"
#include "platform/pm/pmwin.h"
#include "platform/pm/window_system.h"

namespace script {
namespace {

using ::testing::ElementsAre;

// Dialog 200: choices 215 (enabled) and 216 (disabled), status 218, entry
// 101, list 128 with two lines, push buttons 208 (opens dialog 300 after a
// message box), 120 (asks a question) and OK. Dialog 300 has OK only.
pm::ResourceModule Module() {
  // Only id, kind, text and a nominal width are set; everything else keeps ControlTemplate's
  // defaults. The text may be left out, as for the entry field and the list box.
  auto control = [](ULONG id, pm::ControlKind kind, std::string text = {}) {
    pm::ControlTemplate c;
    c.id = id;
    c.kind = kind;
    c.text = std::move(text);
    c.width = 10;
    return c;
  };
  using K = pm::ControlKind;
  pm::DialogTemplate main;
  main.id = 200;
  main.width = 60;
  main.height = 20;
  pm::ControlTemplate first = control(215, K::RadioButton, "TCP/IP");
  // Opens the group at 215; 216 leaves the flag unset and so belongs to the same set of choices.
  first.group = true;
  main.controls.push_back(first);
  pm::ControlTemplate second = control(216, K::RadioButton, "NetBIOS");
  // Lets the mismatch table show that a script's click on a disabled control is refused instead of
  // being passed to the dialog.
  second.disabled = true;
  main.controls.push_back(second);
  main.controls.push_back(control(218, K::Static, "Not configured"));
  // Fourth control pushed, hence controls[3] where ScriptedRunWritesItsTranscript looks for the
  // typed address. A control inserted above it would shift that index.
  main.controls.push_back(control(101, K::EntryField));
  main.controls.push_back(control(128, K::ListBox));
  main.controls.push_back(control(208, K::PushButton, "Continue"));
  main.controls.push_back(control(120, K::PushButton, "Remove"));
  main.controls.push_back(control(DID_OK, K::PushButton, "OK"));
  pm::DialogTemplate hub;
  hub.id = 300;
  hub.width = 40;
  hub.height = 10;
  hub.controls.push_back(control(DID_OK, K::PushButton, "OK"));
  pm::ResourceModule module;
  module.dialogs[200] = main;
  module.dialogs[300] = hub;
  // Captions and message texts, by the ids MainProc passes to Box. The expected transcript names
  // these ids, while the mismatch messages quote the text as well.
  module.strings[4010] = "Error";
  module.strings[4913] = "Type an address.";
  module.strings[4073] = "Remove";
  module.strings[4927] = "Remove TCP/IP?";
  return module;
}

// Window procedures are plain functions and cannot reach the fixture, so SetUp leaves the handles
// they need here. It must run before a dialog is opened.
HMODULE g_module = 0;
HWND g_help = NULLHANDLE;
HWND g_owner = NULLHANDLE;

// Loads both strings into fixed buffers, whose sizes bound what is copied, and passes only the
// characters on to WinMessageBox. The run still reports ids: caption 4010 and text 4913 for the
// box behind button 208. The result is the button chosen, which the caller compares with an MBID_
// value.
ULONG Box(HWND owner, ULONG caption, ULONG text, ULONG style) {
  char c[41], t[512];
  WinLoadString(1, g_module, caption, sizeof c, c);
  WinLoadString(1, g_module, text, sizeof t, t);
  return WinMessageBox(HWND_DESKTOP, owner, t, c, 0, style | MB_MOVEABLE);
}

// The default procedure is enough here: it answers a push button's WM_COMMAND by dismissing the
// dialog with the button's id, so "press 1" ends dialog 300 with result 1.
MRESULT HubProc(HWND d, ULONG message, MPARAM mp1, MPARAM mp2) { return WinDefDlgProc(d, message, mp1, mp2); }

MRESULT MainProc(HWND d, ULONG message, MPARAM mp1, MPARAM mp2) {
  switch (message) {
    case WM_INITDLG:
      // LIT_END appends, so Adapter 0 is item 0 and Adapter 1 is item 1. That makes "select 128 1"
      // valid and "select 128 2" one past the end. Nothing is selected to begin with.
      WinSendDlgItemMsg(d, 128, LM_INSERTITEM, MPFROMSHORT(static_cast<USHORT>(LIT_END)), MPFROMP("LAN Adapter 0"));
      WinSendDlgItemMsg(d, 128, LM_INSERTITEM, MPFROMSHORT(static_cast<USHORT>(LIT_END)), MPFROMP("LAN Adapter 1"));
      return 0;
    case WM_CONTROL:
      // The low half of mp1 is the control's id. The notification code in the high half is not
      // looked at, so whatever 215 reports sets the status.
      if (SHORT1FROMMP(mp1) == 215) WinSetDlgItemText(d, 218, "Configured");
      return 0;
    // Panel 10000 has to be in the help library SetUp registers; the transcript records it as the
    // help event's panel.
    case WM_HELP: WinSendMsg(g_help, HM_DISPLAY_HELP, MPFROMSHORT(10000), MPFROMSHORT(HM_RESOURCEID)); return 0;
    case WM_COMMAND:
      switch (SHORT1FROMMP(mp1)) {
        case 208:
          // The box comes first and is modal, so a script must answer it before dialog 300 opens.
          // WinDlgBox then returns only when 300 has ended; until that point dialog 200 stays
          // hidden, and the steps for 300 are played inside this one press.
          Box(d, 4010, 4913, MB_OK | MB_ICONHAND);
          WinShowWindow(d, FALSE);
          WinDlgBox(HWND_DESKTOP, d, HubProc, g_module, 300, nullptr);
          WinShowWindow(d, TRUE);
          return 0;
        case 120:
          // Any answer but Yes leaves the status alone, which is why the scripted run still finds
          // "Configured" after "answer no".
          if (Box(d, 4073, 4927, MB_YESNO | MB_ICONQUESTION) == MBID_YES) WinSetDlgItemText(d, 218, "Removed");
          return 0;
        case DID_OK:
          // The post is only queued, and is still there for TakePostedMessages once the dialog is
          // gone. The 4102 given to WinDismissDlg is what WinDlgBox, and so Play, returns.
          WinPostMsg(WinQueryWindow(g_owner, QW_BOTTOM), 4102, 0, 2);
          WinDismissDlg(d, 4102);
          return 0;
      }
      // Other commands stop here. Passed on to WinDefDlgProc, they would dismiss the dialog.
      return 0;
  }
  return WinDefDlgProc(d, message, mp1, mp2);
}

// Sets up the window system afresh for each test. Play runs one script to its end; the front end
// and the transcript stay in the fixture so that a test can examine them afterwards.
class ScriptRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Must precede the registrations below. MismatchesNameTheLineAndTheDialog also calls SetUp
    // itself, between its cases.
    pm::ResetWindowSystem();
    g_module = pm::RegisterResourceModule(Module());
    pm::HelpLibrary help;
    help.panels[10000] = {10000, "Socket Access", "Text"};
    pm::RegisterHelpLibrary("C:\\KADE\\KADEHELP.HLP", help);
    HELPINIT init{};
    init.pszHelpLibraryName = "C:\\KADE\\KADEHELP.HLP";
    g_help = WinCreateHelpInstance(1, &init);
    g_owner = pm::CreateHostFrame("Host", 2).frame;
  }
  void TearDown() override { pm::ResetWindowSystem(); }

  // Plays the script against dialog 200 and returns its result.
  ULONG Play(const std::string& text) {
    frontEnd = std::make_unique<ScriptFrontEnd>(ParseScript(text), transcript);
    pm::InstallFrontEnd(frontEnd.get());
    return WinDlgBox(HWND_DESKTOP, g_owner, MainProc, g_module, 200, nullptr);
  }

  // Returns the message of the mismatch that ended the run, after checking that the exception left
  // no modal dialog behind. A script that plays through gives "no mismatch", which equals none of
  // the expected messages and so fails the comparison.
  std::string Mismatch(const std::string& text) {
    try {
      Play(text);
    } catch (const ScriptMismatch& mismatch) {
      EXPECT_TRUE(pm::ModalDialogs().empty());
      return mismatch.what();
    }
    return "no mismatch";
  }

  frontends::Transcript transcript;
  std::unique_ptr<ScriptFrontEnd> frontEnd;
};

TEST_F(ScriptRunTest, ScriptedRunWritesItsTranscript) {
  ULONG result = Play(
      "dialog 200\n"
      "click 215\n"
      "expect 218 text Configured\n"
      "type 101 10.1.1.5\n"
      "select 128 1\n"
      "expect 128 selected 1\n"
      "help\n"
      "press 208\n"
      "answer ok 4913\n"
      "dialog 300\n"
      "press 1\n"
      "press 120\n"
      "answer no\n"
      "expect 218 text \"Configured\"\n"
      "press 1\n");
  EXPECT_EQ(result, 4102u);
  EXPECT_FALSE(frontEnd->StepsRemain());
  // Posted messages are added by hand after the run, so the post is the transcript's last line.
  for (const pm::PostedMessage& m : pm::TakePostedMessages()) transcript.Post(m.message, m.mp1, m.mp2);
  EXPECT_THAT(
      transcript.lines(),
      ElementsAre(
          R"({"event":"open","dialog":200})", R"({"event":"step","line":1,"dialog":200,"step":"dialog 200"})",
          R"({"event":"step","line":2,"dialog":200,"step":"click 215"})",
          R"({"event":"step","line":3,"dialog":200,"step":"expect 218 text Configured"})",
          R"({"event":"step","line":4,"dialog":200,"step":"type 101 10.1.1.5"})",
          R"({"event":"step","line":5,"dialog":200,"step":"select 128 1"})",
          R"({"event":"step","line":6,"dialog":200,"step":"expect 128 selected 1"})",
          R"({"event":"step","line":7,"dialog":200,"step":"help"})", R"({"event":"help","dialog":200,"panel":10000})",
          R"({"event":"step","line":8,"dialog":200,"step":"press 208"})",
          R"({"event":"step","line":9,"dialog":200,"step":"answer ok 4913"})",
          R"({"event":"message","owner":200,"caption":4010,"text":4913,"answer":"ok"})",
          R"({"event":"open","dialog":300})", R"({"event":"step","line":10,"dialog":300,"step":"dialog 300"})",
          R"({"event":"step","line":11,"dialog":300,"step":"press 1"})", R"({"event":"end","dialog":300,"result":1})",
          R"({"event":"step","line":12,"dialog":200,"step":"press 120"})",
          R"({"event":"step","line":13,"dialog":200,"step":"answer no"})",
          R"({"event":"message","owner":200,"caption":4073,"text":4927,"answer":"no"})",
          R"({"event":"step","line":14,"dialog":200,"step":"expect 218 text \"Configured\""})",
          R"({"event":"step","line":15,"dialog":200,"step":"press 1"})",
          R"({"event":"end","dialog":200,"result":4102})", R"({"event":"post","message":4102,"mp1":0,"mp2":2})"));
  // The state of dialog 200 can still be read after the dialog has ended.
  const pm::DialogState* ended = frontEnd->LastStateOf(200);
  ASSERT_NE(ended, nullptr);
  EXPECT_EQ(ended->controls[3].text, "10.1.1.5");
}

TEST_F(ScriptRunTest, MismatchesNameTheLineAndTheDialog) {
  struct Case {
    const char* script;
    const char* message;
  };
  const Case cases[] = {
      {"dialog 300", "script line 1: dialog 200 is waiting, not 300"},
      {"dialog 200\n\nclick 216", "script line 3: \"click 216\" refused: dialog 200: radio button 216 is disabled"},
      {"press 999", "script line 1: \"press 999\" refused: dialog 200 has no control 999"},
      {"select 128 2", "script line 1: \"select 128 2\" refused: dialog 200: list box 128 has 2 items, no item 2"},
      {"dialog 200\n# nothing more", "script line 1: the script has no more steps, but dialog 200 waits"},
      {"", "script line 0: the script has no more steps, but dialog 200 waits"},
      {"answer ok", "script line 1: no message box is up; dialog 200 is waiting"},
      {"press 208\npress 1",
       "script line 2: the message box \"Type an address.\" (text 4913) of dialog 200 is up, not ready for \"press "
       "1\""},
      {"press 208\nanswer ok 4914", "script line 2: the message box of dialog 200 shows text 4913, not text 4914"},
      {"press 208\nanswer yes",
       "script line 2: the message box \"Type an address.\" (text 4913) of dialog 200 has no Yes button"},
      {"press 120\nanswer ok",
       "script line 2: the message box \"Remove TCP/IP?\" (text 4927) of dialog 200 has no OK button"},
      {"press 208\nanswer ok\nexpect 1 disabled", "script line 3: dialog 300: control 1 is enabled, not disabled"},
      {"expect 218 text Configured",
       "script line 1: dialog 200: control 218 shows \"Not configured\", not \"Configured\""},
      {"expect 128 items 3", "script line 1: dialog 200: control 128 has 2 items, not 3"},
      {"expect 128 selected 0", "script line 1: dialog 200: control 128 has no item selected, not 0"},
      {"expect 215 checked", "script line 1: dialog 200: control 215 is unchecked, not checked"},
      {"expect 42 enabled", "script line 1: dialog 200 has no control 42"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    pm::ResetWindowSystem();
    // GoogleTest calls SetUp once per test, not per case. Without this call, a case would run
    // without the module, help instance and owner that the reset took away.
    SetUp();
    EXPECT_EQ(Mismatch(c.script), c.message);
  }
}

TEST_F(ScriptRunTest, StepsLeftOverAreReported) {
  // The first press ends dialog 200, so Play returns normally with the second step unused.
  // Leftover steps throw only when CheckAllStepsTaken is called.
  Play("press 1\npress 1\n");
  EXPECT_TRUE(frontEnd->StepsRemain());
  try {
    frontEnd->CheckAllStepsTaken();
    ADD_FAILURE() << "no mismatch";
  } catch (const ScriptMismatch& mismatch) {
    EXPECT_STREQ(mismatch.what(), "script line 2: steps left over when the last call ended (\"press 1\")");
  }
}

}  // namespace
}  // namespace script
