// What a user of the windows meets besides the typical run: a field error
// as a message box over its dialog, answered; F1 and the help window; the
// window frame's close button as the Cancel path.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBrowser>
#include <fstream>

#include "desktop_fixture.h"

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
  driver.In(100, Click(111))  // Activate adapter 0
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
        Answer(MBID_OK)(box);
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
        EXPECT_EQ(help.windowTitle(), "TCP/IP Interfaces");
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
        EXPECT_EQ(help.windowTitle(), "Socket Access Configuration");
        QTest::keyClick(&help, Qt::Key_Escape);
      })
      .In(200, Click(2));
  RunResult run = RunDesktop(work.Machine("machine"));
  EXPECT_EQ(run.aborted, "");
  EXPECT_THAT(transcript.lines(), Contains(R"({"event":"help","dialog":100,"panel":10010})"));
  EXPECT_THAT(transcript.lines(), Contains(R"({"event":"help","dialog":200,"panel":10000})"));
}

// The window frame's close button does what the script's "close" step does:
// WM_CLOSE, which ends the interface dialog and the hub as Cancel does.
TEST_F(DesktopTest, ClosingADialogFromItsWindowFrameIsTheCancelPath) {
  OpenInterfaces(driver);
  driver.In(100, CloseFromFrame()).In(300, CloseFromFrame()).In(200, CloseFromFrame());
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

}  // namespace
}  // namespace desktoptest
