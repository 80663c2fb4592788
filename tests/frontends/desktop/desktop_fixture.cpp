/*
 * Plays a queue of user steps against CNFGVORN while it runs in the test process. A test first
 * queues steps on UiDriver, then RunDesktop starts a timer and calls the module, whose modal loops
 * let the timer fire Tick. Tick looks at the front step only and performs it once the right window
 * is up. The action makers return closures that look up their controls when the step is taken, not
 * when it is queued. RunScript sends a script front end through the same RunModule, so both kinds
 * of run can be compared.
 */
#include "desktop_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <iostream>

#include "entry/cnfgvorn.h"
#include "frontends/desktop/qt_application.h"
#include "frontends/script/script.h"
#include "frontends/script/script_frontend.h"
#include "platform/kernel/machine.h"
#include "platform/pm/window_system.h"
#include "xvfb_server.h"

namespace desktoptest {

namespace fs = std::filesystem;

namespace {

constexpr int kTickMilliseconds = 10;
// 10000 / 10 gives 1000 ticks, so the 1001st tick in a row without an action gives up. GiveUp's
// message spells out the 10 s and must change with this.
constexpr int kPatienceTicks = 10000 / kTickMilliseconds;

// Visible is not enough: a window can be visible to Qt before the X server has it on screen, and
// it has no window handle until its native window is created.
bool Shown(QWidget* window) {
  return window && window->isVisible() && window->windowHandle() && window->windowHandle()->isExposed();
}

std::string TestName() {
  const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
  // The name becomes part of screenshot file names, so the slashes that parameterized tests carry
  // must go.
  std::string name = test ? std::string(test->test_suite_name()) + "." + test->name() : "desktop";
  std::replace(name.begin(), name.end(), '/', '-');
  return name;
}

// Runs CNFGVORN as kade does: a machine, a host frame as owner, the front
// end installed.
RunResult RunModule(const fs::path& machine, pm::FrontEnd& frontEnd, const TcpipFlags& tcpip) {
  RunResult run;
  if (std::string problem = kernel::MountMachine(machine); !problem.empty()) {
    ADD_FAILURE() << problem;
    return run;
  }
  pm::HostFrame frame = pm::CreateHostFrame("kade");
  pm::InstallFrontEnd(&frontEnd);
  // A run that never writes this leaves 0xFFFF, which stands apart from a stored 0 and from the 0
  // of a failed mount.
  run.touched = 0xFFFF;
  try {
    run.result =
        CNFGVORN(1, frame.frame, "C:\\KADE", "C:\\VORN", 1, tcpip.available, tcpip.expected, 1, &run.touched, 0);
  } catch (const pm::RunAborted& aborted) {
    // The result stays 0 here, and the teardown below runs as after a normal return.
    run.aborted = aborted.what();
  }
  // The front end is a local of the caller, so its pointer must not stay installed once this
  // function returns.
  pm::InstallFrontEnd(nullptr);
  pm::ResetWindowSystem();
  kernel::UnmountMachine();
  return run;
}

}  // namespace

UiDriver& UiDriver::In(ULONG dialogId, DialogAction act) {
  steps_.push_back({Step::Kind::Dialog, dialogId, std::move(act), {}, {}});
  return *this;
}

UiDriver& UiDriver::OnMessageBox(BoxAction act) {
  steps_.push_back({Step::Kind::MessageBox, 0, {}, std::move(act), {}});
  return *this;
}

UiDriver& UiDriver::OnHelp(HelpAction act) {
  steps_.push_back({Step::Kind::Help, 0, {}, {}, std::move(act)});
  return *this;
}

void UiDriver::Tick(desktop::DesktopFrontEnd& frontEnd) {
  if (steps_.empty()) return;
  // A copy, because the queue's element is destroyed by pop_front before its action runs.
  Step step = steps_.front();
  QWidget* modal = QApplication::activeModalWidget();
  bool taken = false;
  switch (step.kind) {
    case Step::Kind::Dialog: {
      desktop::DialogWindow* window = frontEnd.WaitingWindow();
      // Holds when no dialog action is pending or its event has arrived: with 4 events noted
      // before a click, the next dialog step waits until the count is 5.
      const bool previousTaken = !eventsBefore_ || frontEnd.EventsTaken() > *eventsBefore_;
      if (previousTaken && window && window->state().id == step.dialogId && Shown(window)) {
        // Keys reach a dialog's mnemonics only while it is the active
        // window; after a help window or message box closes that can take
        // a moment on a busy machine.
        if (!window->isActiveWindow()) {
          window->activateWindow();
          break;
        }
        steps_.pop_front();
        // Noted before the action, so that an event taken while the action still runs counts too.
        eventsBefore_ = frontEnd.EventsTaken();
        step.dialog(*window);
        taken = true;
      }
      break;
    }
    case Step::Kind::MessageBox:
      if (auto* box = qobject_cast<QMessageBox*>(modal); box && Shown(box)) {
        steps_.pop_front();
        // A box or help step clears the count, so the dialog step after it waits only for its
        // window.
        eventsBefore_.reset();
        step.box(*box);
        taken = true;
      }
      break;
    case Step::Kind::Help:
      // A message box is a QDialog too; the object name tells the help window apart.
      if (auto* help = qobject_cast<QDialog*>(modal); help && help->objectName() == "help-window" && Shown(help)) {
        steps_.pop_front();
        eventsBefore_.reset();
        step.help(*help);
        taken = true;
      }
      break;
  }
  ticksWaiting_ = taken ? 0 : ticksWaiting_ + 1;
  if (ticksWaiting_ > kPatienceTicks) GiveUp(step);
}

// Nothing can end the module's modal loops from here: the test process
// ends, with what it saw.
void UiDriver::GiveUp(const Step& step) {
  std::cerr << TestName() << ": waited 10 s for "
            << (step.kind == Step::Kind::Dialog       ? "dialog " + std::to_string(step.dialogId)
                : step.kind == Step::Kind::MessageBox ? std::string("a message box")
                                                      : std::string("a help window"))
            << "; the windows:\n";
  int n = 0;
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (!window->isVisible()) continue;
    std::cerr << "  " << window->objectName().toStdString() << " \"" << window->windowTitle().toStdString()
              << "\": " << SaveShot(*window, TestName() + "-gave-up-" + std::to_string(n++)).string() << "\n";
  }
  // _Exit runs no destructors or exit handlers and need not flush streams.
  std::cerr.flush();
  std::_Exit(1);
}

QWidget& ControlOf(desktop::DialogWindow& window, ULONG id) {
  QWidget* widget = window.ControlWidget(id);
  if (!widget) {
    ADD_FAILURE() << "dialog " << window.state().id << " has no control " << id;
    // The failure is not fatal, and callers need a valid reference, so the dialog itself stands in
    // for the control.
    return window;
  }
  return *widget;
}

DialogAction Click(ULONG id) {
  return [id](desktop::DialogWindow& window) {
    QWidget& widget = ControlOf(window, id);
    EXPECT_TRUE(widget.isVisible() && widget.isEnabled()) << "control " << id << " cannot be clicked";
    // The indicator of a check box or radio button; the middle of anything else.
    const bool checkable = qobject_cast<QAbstractButton*>(&widget) && !qobject_cast<QPushButton*>(&widget);
    // A check box may be far wider than its label, and a click past the label can miss. With a
    // height of 20 the click lands at (10, 10), on the indicator at the left.
    const QPoint at = checkable ? QPoint(widget.height() / 2, widget.height() / 2) : widget.rect().center();
    QTest::mouseClick(&widget, Qt::LeftButton, Qt::NoModifier, at);
  };
}

DialogAction Type(ULONG id, const std::string& text) {
  return [id, text](desktop::DialogWindow& window) {
    QWidget& widget = ControlOf(window, id);
    QWidget* field = &widget;
    // Needs an editable combination box; Qt gives no line edit for others.
    if (auto* combo = qobject_cast<QComboBox*>(&widget)) field = combo->lineEdit();
    QTest::mouseClick(field, Qt::LeftButton, Qt::NoModifier, field->rect().center());
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, QString::fromStdString(text));
  };
}

DialogAction SelectRow(ULONG id, int row) {
  return [id, row](desktop::DialogWindow& window) {
    auto* list = qobject_cast<QListWidget*>(&ControlOf(window, id));
    // A failed ASSERT returns from this action only; the module's run goes on.
    ASSERT_NE(list, nullptr) << "control " << id << " is no list box";
    ASSERT_LT(row, list->count());
    // Item rectangles are in viewport coordinates, so the click goes to the viewport, not the
    // list.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(list->item(row)).center());
  };
}

DialogAction Key(Qt::Key key, Qt::KeyboardModifiers modifiers) {
  return [key, modifiers](desktop::DialogWindow& window) {
    QWidget* target = QApplication::focusWidget();
    // Focus may be nowhere or in another window; the key then goes to the dialog itself.
    if (!target || target->window() != &window) target = &window;
    QTest::keyClick(target, key, modifiers);
  };
}

DialogAction CloseFromFrame() {
  return [](desktop::DialogWindow& window) { window.close(); };
}

DialogAction Then(std::vector<DialogAction> actions) {
  return [actions](desktop::DialogWindow& window) {
    // Tick notes the event count once, before the first of these, so an event from an early action
    // would already release the next step.
    for (const DialogAction& act : actions) act(window);
  };
}

BoxAction Answer(ULONG answer) {
  return [answer](QMessageBox& box) {
    // The front end names its buttons by answer value: 6 looks for "answer-6".
    auto* button = box.findChild<QPushButton*>(QString("answer-%1").arg(answer));
    ASSERT_NE(button, nullptr) << "the message box has no button for answer " << answer;
    QTest::mouseClick(button, Qt::LeftButton);
  };
}

void DesktopTest::SetUp() {
  // A skip or fatal failure in SetUp keeps the test body from running.
  if (!XvfbAvailable()) GTEST_SKIP() << "Xvfb is not installed (make test installs it)";
  if (TestDisplay().empty()) GTEST_FAIL() << "Xvfb did not start";
  if (!fs::exists(fs::path(KADE_BUILD_DIR) / "share" / "FENUMRES.DLL")) {
    GTEST_FAIL() << "build the resources first (cmake --build " << KADE_BUILD_DIR << ")";
  }
  ASSERT_EQ(desktop::DisplayProblem(), "");
}

RunResult DesktopTest::RunDesktop(const fs::path& machine, const std::optional<fs::path>& record) {
  frontends::FrontEndOptions options;
  options.transcript = &transcript;
  options.recordFile = record;
  desktop::DesktopFrontEnd frontEnd(options);
  RunResult run;
  DriveWhileRunning(frontEnd, [&] { run = RunModule(machine, frontEnd, tcpip); });
  return run;
}

void DesktopTest::DriveWhileRunning(desktop::DesktopFrontEnd& frontEnd, const std::function<void()>& run) {
  QApplication& application = desktop::Application();
  QTimer timer(&application);
  // The references captured here stay valid because the timer is destroyed when this function
  // returns.
  QObject::connect(&timer, &QTimer::timeout, [&] { driver.Tick(frontEnd); });
  timer.start(kTickMilliseconds);
  run();
  timer.stop();
  EXPECT_TRUE(driver.done()) << "the run ended before the driver took all its steps";
}

RunResult DesktopTest::RunScript(const fs::path& machine, const fs::path& script) {
  // A transcript of its own, so the fixture's still holds only the desktop run's lines when a test
  // checks them afterwards.
  frontends::Transcript scripted;
  script::ScriptFrontEnd frontEnd(script::ReadScript(script), scripted);
  RunResult run = RunModule(machine, frontEnd, tcpip);
  EXPECT_TRUE(run.aborted.empty()) << run.aborted;
  EXPECT_FALSE(frontEnd.StepsRemain()) << script;
  return run;
}

void DesktopTest::Shot(QWidget& window, const std::string& what) {
  const fs::path file = SaveShot(window, TestName() + "-" + what);
  // Puts the file's path into the test report under a key such as "screenshot-error".
  RecordProperty("screenshot-" + what, file.string());
}

}  // namespace desktoptest
