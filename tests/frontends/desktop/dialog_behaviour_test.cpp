// What a user of the windows meets besides the typical run: a field error
// as a message box over its dialog, answered; F1 and the help window; the
// window frame's close button as the Cancel path.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBrowser>
#include <fstream>

#include "desktop_fixture.h"
#include "platform/pm/window_system.h"

namespace desktoptest {
namespace {

namespace fs = std::filesystem;
using testing::Contains;

// Main dialog, TCP/IP Settings, Interfaces: the way into dialog 100.
void OpenInterfaces(UiDriver& driver) {
  driver.In(200, Click(215)).In(200, Click(208)).In(300, Click(305)).In(300, Click(1));
}

TEST_F(DesktopTest, AFieldErrorIsAMessageBoxOverItsDialogAndAnsweredThere) {
  OpenInterfaces(driver);
  driver
      .In(100, Click(111))  // Activate adapter 0
      .In(100, Click(130))  // Set, with the IP address missing
      .OnMessageBox([this](QMessageBox& box) {
        EXPECT_EQ(box.windowTitle(), "Socket/KADE Configuration - Error");
        EXPECT_THAT(box.text().toStdString(), testing::StartsWith("The IP address is missing."));
        EXPECT_EQ(box.icon(), QMessageBox::Critical);
        EXPECT_EQ(box.windowModality(), Qt::WindowModal);
        ASSERT_NE(box.parentWidget(), nullptr);
        EXPECT_EQ(box.parentWidget()->objectName(), "dialog-100");
        EXPECT_EQ(box.buttons().size(), 1);
        Shot(box, "error");
        // Esc answers the only button there is.
        QTest::keyClick(&box, Qt::Key_Escape);
      })
      // The dialog goes on, with nothing stored: Cancel leaves it.
      .In(100, Click(2))
      .In(300, Click(2))
      .In(200, Click(2));
  RunResult run = RunDesktop(work.Machine("machine"));
  EXPECT_EQ(run.aborted, "");
  EXPECT_THAT(transcript.lines(),
              Contains(R"({"event":"message","owner":100,"caption":4010,"text":4913,"answer":"ok"})"));
  EXPECT_THAT(transcript.lines(), Contains(R"({"event":"end","dialog":100,"result":2})"));
}

TEST_F(DesktopTest, F1OpensTheDialogsHelpPanelInAHelpWindow) {
  OpenInterfaces(driver);
  driver.In(100, Key(Qt::Key_F1))
      .OnHelp([this](QDialog& help) {
        EXPECT_EQ(help.windowTitle(), "Help: TCP/IP Interfaces");
        EXPECT_FALSE(help.windowIcon().isNull());
        EXPECT_EQ(help.parentWidget()->objectName(), "dialog-100");
        auto* text = help.findChild<QTextBrowser*>("help-text");
        ASSERT_NE(text, nullptr);
        EXPECT_THAT(text->toPlainText().toStdString(), testing::HasSubstr("LAN adapter"));
        // It scrolls: the panel is longer than the window.
        QScrollBar* bar = text->verticalScrollBar();
        EXPECT_GT(bar->maximum(), 0);
        QTest::keyClick(text->viewport(), Qt::Key_PageDown);
        EXPECT_GT(bar->value(), 0);
        bar->setValue(0);
        Shot(help, "help");
        SaveScreen(help, "help-window");
        QTest::mouseClick(help.findChild<QPushButton*>("help-close"), Qt::LeftButton);
      })
      // Back in the dialog, which waits again; then help from the main
      // dialog, closed with Esc.
      .In(100, Click(1))
      .In(300, Click(303))
      .In(200, Key(Qt::Key_F1))
      .OnHelp([](QDialog& help) {
        EXPECT_EQ(help.windowTitle(), "Help: Socket Access Configuration");
        QTest::keyClick(&help, Qt::Key_Escape);
      })
      .In(200, Click(2));
  RunResult run = RunDesktop(work.Machine("machine"));
  EXPECT_EQ(run.aborted, "");
  EXPECT_THAT(transcript.lines(), Contains(R"({"event":"help","dialog":100,"panel":10010})"));
  EXPECT_THAT(transcript.lines(), Contains(R"({"event":"help","dialog":200,"panel":10000})"));
}

// A panel the help library does not have: the help window says so.
TEST_F(DesktopTest, AMissingHelpPanelIsSaidSo) {
  pm::RegisterHelpLibrary("C:\\KADE\\KADEHELP.HLP", pm::HelpLibrary{"Empty", {}});
  driver.In(200, Key(Qt::Key_F1))
      .OnHelp([this](QDialog& help) {
        EXPECT_EQ(help.windowTitle(), "Help");
        auto* text = help.findChild<QTextBrowser*>("help-text");
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->toPlainText(), "There is no help for this dialog (panel 10000).");
        Shot(help, "missing");
        help.reject();
      })
      .In(200, Click(2));
  RunResult run = RunDesktop(work.Machine("machine"));
  EXPECT_EQ(run.aborted, "");
  EXPECT_THAT(transcript.lines(), Contains(R"({"event":"help","dialog":200,"panel":10000})"));
}

// The window frame's close button does what the script's "close" step does:
// WM_CLOSE, which ends the interface dialog and the hub as Cancel does.
TEST_F(DesktopTest, ClosingADialogFromItsWindowFrameIsTheCancelPath) {
  OpenInterfaces(driver);
  driver
      .In(100,
          [this](desktop::DialogWindow& window) {
            Shot(window, "before-close");
            CloseFromFrame()(window);
          })
      .In(300, CloseFromFrame())
      .In(200, CloseFromFrame());
  RunResult run = RunDesktop(work.Machine("closed"));
  EXPECT_EQ(run.aborted, "");

  const fs::path script = work.File("closed.script");
  std::ofstream(script) << "dialog 200\nclick 215\npress 208\ndialog 300\nclick 305\npress 1\n"
                           "dialog 100\nclose\ndialog 300\nclose\ndialog 200\nclose\n";
  RunResult scripted = RunScript(work.Machine("scripted"), script);
  EXPECT_EQ(run.result, scripted.result);
  EXPECT_THAT(transcript.lines(), Contains(R"({"event":"end","dialog":100,"result":2})"));
  EXPECT_THAT(transcript.lines(), Contains(R"({"event":"end","dialog":300,"result":2})"));
  EXPECT_EQ(kadetest::FilesBelow(work.root() / "closed"), kadetest::FilesBelow(work.root() / "scripted"));
}

// A Yes/No box must be answered: Esc and the frame's close leave it up.
// On this question (TCP/IP expected but off, at OK) No means "save anyway".
TEST_F(DesktopTest, EscAndTheFramesCloseLeaveAYesNoBoxUp) {
  tcpip = {0, 1};
  const fs::path machine = work.Machine("asked");
  const auto before = kadetest::FilesBelow(machine);
  driver.In(200, Click(1))
      .OnMessageBox([](QMessageBox& box) {
        EXPECT_EQ(box.buttons().size(), 2);
        QTest::keyClick(&box, Qt::Key_Escape);
        EXPECT_TRUE(box.isVisible());
        box.close();  // what the window manager's close button does
        EXPECT_TRUE(box.isVisible());
        Answer(MBID_YES)(box);  // back to the dialog, nothing saved
      })
      .In(200, Click(2));
  RunResult run = RunDesktop(machine);
  EXPECT_EQ(run.aborted, "");
  EXPECT_THAT(transcript.lines(),
              Contains(R"({"event":"message","owner":200,"caption":4080,"text":4947,"answer":"yes"})"));
  EXPECT_EQ(kadetest::FilesBelow(machine), before);
}

// A box that asks has the style's buttons, Yes and No, and the answer
// clicked is the one the module gets.
TEST_F(DesktopTest, AQuestionBoxOffersYesAndNo) {
  driver.In(200, Click(215))
      .In(200, Click(208))  // a TCP/IP product is there: access on at once
      .In(200, Click(120))  // Remove
      .OnMessageBox([this](QMessageBox& box) {
        EXPECT_EQ(box.icon(), QMessageBox::Question);
        std::vector<std::string> buttons;
        for (QAbstractButton* button : box.buttons()) buttons.push_back(button->objectName().toStdString());
        EXPECT_THAT(buttons, testing::UnorderedElementsAre("answer-6", "answer-7"));
        Shot(box, "question");
        Answer(MBID_NO)(box);
      })
      .In(200, Click(2));
  RunResult run = RunDesktop(work.Machine("machine", "sample-tcpip"));
  EXPECT_EQ(run.aborted, "");
  EXPECT_THAT(transcript.lines(),
              Contains(R"({"event":"message","owner":200,"caption":4073,"text":4927,"answer":"no"})"));
}

// The keyboard as the template has it: arrows within the radio group check
// the button they reach, Tab takes a radio group as one stop and skips what
// is disabled, Shift-Tab goes back, Enter presses the focused button.
TEST_F(DesktopTest, KeysMoveAsTheTemplateSays) {
  auto focused = [](desktop::DialogWindow& window, ULONG id) {
    return QApplication::focusWidget() == window.ControlWidget(id);
  };
  driver
      .In(200,
          [&](desktop::DialogWindow& window) {
            EXPECT_TRUE(focused(window, 210)) << "the radio group comes first in the Tab order";
            Key(Qt::Key_Down)(window);
          })
      .In(200, Key(Qt::Key_Down))
      .In(200,
          [&](desktop::DialogWindow& window) {
            EXPECT_TRUE(focused(window, 215));
            EXPECT_TRUE(qobject_cast<QAbstractButton*>(window.ControlWidget(215))->isChecked());
            Shot(window, "after-arrows");
            Key(Qt::Key_Tab)(window);
            EXPECT_TRUE(focused(window, 208));
            Key(Qt::Key_Tab)(window);
            EXPECT_TRUE(focused(window, 1)) << "Remove is disabled";
            Key(Qt::Key_Backtab, Qt::ShiftModifier)(window);
            EXPECT_TRUE(focused(window, 208));
            Key(Qt::Key_Backtab, Qt::ShiftModifier)(window);
            EXPECT_TRUE(focused(window, 215)) << "back into the group at its checked button";
            Key(Qt::Key_Tab)(window);
            Key(Qt::Key_Return)(window);  // Continue, the focused button
          })
      .In(300, Key(Qt::Key_Escape))
      .In(200, Click(2));
  RunResult run = RunDesktop(work.Machine("machine"));
  EXPECT_EQ(run.aborted, "");
  EXPECT_THAT(transcript.lines(), Contains(R"({"event":"step","line":2,"dialog":200,"step":"click 215"})"));
  EXPECT_THAT(transcript.lines(), Contains(R"({"event":"step","line":3,"dialog":200,"step":"press 208"})"));
}

// Typing stops at the field's text limit; a spin button keeps to its limits.
TEST_F(DesktopTest, FieldsKeepTheirTextAndSpinLimits) {
  OpenInterfaces(driver);
  driver.In(100, Click(111))
      .In(100, Type(101, "1234567890123456789012345"))
      .In(100, Type(132, "99"))
      .In(100,
          [this](desktop::DialogWindow& window) {
            Shot(window, "limited");
            const std::optional<pm::ControlState> address = pm::QueryControl(window.handle(), 101);
            ASSERT_TRUE(address);
            EXPECT_EQ(address->text, "1234567890123456789") << "19, the template's limit";
            EXPECT_EQ(qobject_cast<QLineEdit*>(window.ControlWidget(101))->text(), "1234567890123456789");
            const std::optional<pm::ControlState> metric = pm::QueryControl(window.handle(), 132);
            ASSERT_TRUE(metric);
            EXPECT_LE(metric->spinValue, 15);
            EXPECT_EQ(metric->text, "9") << "the second 9 would pass the limit of 15";
            Click(2)(window);
          })
      .In(300, Click(2))
      .In(200, Click(2));
  RunResult run = RunDesktop(work.Machine("machine"));
  EXPECT_EQ(run.aborted, "");
}

}  // namespace
}  // namespace desktoptest
