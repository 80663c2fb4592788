// What the end-to-end tests of the desktop front end share: the module run
// in this process with the desktop front end on the test's X server, and a
// driver that acts in the real windows as a user would, with the mouse and
// the keyboard (QTest), one step each time a window waits for the user.
//
//   driver.In(200, Click(215)).In(200, Click(208)).OnMessageBox(Answer(MBID_OK));
//   RunResult run = RunDesktop(machine);
//
// Every action in a dialog must cause an event of the user; the next step
// waits for it. A step that waits longer than 10 s for its window ends the
// test process with the windows' screenshots and what it waited for.
#pragma once

#include <gtest/gtest.h>

#include <QDialog>
#include <QMessageBox>
#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "frontends/common/transcript.h"
#include "frontends/desktop/desktop_frontend.h"
#include "support/sample_workspace.h"
#include "support/temp_machine.h"
#include "window_shot.h"

namespace desktoptest {

using DialogAction = std::function<void(desktop::DialogWindow&)>;
using BoxAction = std::function<void(QMessageBox&)>;
using HelpAction = std::function<void(QDialog&)>;

class UiDriver {
 public:
  // When dialog id waits for the user: act in its window.
  UiDriver& In(ULONG dialogId, DialogAction act);
  // When a message box is up: act in it.
  UiDriver& OnMessageBox(BoxAction act);
  // When a help window is up: act in it.
  UiDriver& OnHelp(HelpAction act);

  bool done() const { return steps_.empty(); }
  // Takes the next step when its window waits; called by a timer.
  void Tick(desktop::DesktopFrontEnd& frontEnd);

 private:
  struct Step {
    enum class Kind { Dialog, MessageBox, Help } kind;
    ULONG dialogId = 0;
    DialogAction dialog;
    BoxAction box;
    HelpAction help;
  };
  void GiveUp(const Step& step);

  std::deque<Step> steps_;
  int ticksWaiting_ = 0;
  // After an action in a dialog, the next step waits until the dialog has
  // taken an event more than this (a mnemonic's click, for one, comes late).
  std::optional<int> eventsBefore_;
};

// ---- Actions, as a user does them ------------------------------------------
// A left click on a control (a check box or radio button on its indicator).
DialogAction Click(ULONG id);
// A click into an entry field (or combination box), all of its text
// selected, then text typed key by key.
DialogAction Type(ULONG id, const std::string& text);
// A click on item row of a list box.
DialogAction SelectRow(ULONG id, int row);
// A key with modifiers, to the focused widget of the window.
DialogAction Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// Close from the window frame (what the window manager's close button does).
DialogAction CloseFromFrame();
// Several actions that cause no event until the last one.
DialogAction Then(std::vector<DialogAction> actions);
BoxAction Answer(ULONG answer);

// The widget of a control; fails the test when there is none.
QWidget& ControlOf(desktop::DialogWindow& window, ULONG id);

// Arguments 6 and 7 of the call: TCP/IP socket access available, expected.
struct TcpipFlags {
  USHORT available = 1;
  USHORT expected = 0;
};

struct RunResult {
  USHORT result = 0;
  USHORT touched = 0;
  std::string aborted;  // the message when the run ended with RunAborted
};

class DesktopTest : public testing::Test {
 protected:
  void SetUp() override;

  // A normal run of CNFGVORN on machine with the desktop front end while
  // the driver acts. The transcript and the record file when given.
  RunResult RunDesktop(const std::filesystem::path& machine,
                       const std::optional<std::filesystem::path>& record = std::nullopt);
  // The same run with the script front end playing script.
  RunResult RunScript(const std::filesystem::path& machine, const std::filesystem::path& script);

  // Runs run (which shows windows of frontEnd) while the driver acts.
  void DriveWhileRunning(desktop::DesktopFrontEnd& frontEnd, const std::function<void()>& run);

  // Saves the window's screenshot as a test artifact, named after the test.
  void Shot(QWidget& window, const std::string& what);

  kadetest::Workspace work;
  TcpipFlags tcpip;
  UiDriver driver;
  frontends::Transcript transcript;
};

}  // namespace desktoptest
