// The typical run done in the real windows with the mouse and the keyboard:
// TCP/IP for LAN adapter 0, then save. It writes what the script front end
// writes when it plays scripts/typical-run.script, and its transcript has
// the run's events as the script front end writes them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <QRadioButton>

#include "desktop_fixture.h"

namespace desktoptest {
namespace {

namespace fs = std::filesystem;

// Labels are tried first and then buttons of every sort, so one helper serves static texts, radio
// buttons and push buttons. The text comes back with its mnemonic mark, which is why 215 is
// compared with "&TCP/IP socket access". A widget of another kind gives an empty string, so a
// comparison with a real text fails instead of the helper crashing.
QString TextOf(desktop::DialogWindow& window, ULONG id) {
  QWidget& widget = ControlOf(window, id);
  if (auto* label = qobject_cast<QLabel*>(&widget)) return label->text();
  if (auto* button = qobject_cast<QAbstractButton*>(&widget)) return button->text();
  return {};
}

TEST_F(DesktopTest, TypicalRunInTheWindowsWritesWhatTheScriptedRunWrites) {
  const fs::path clicked = work.Machine("clicked");
  // The steps are only queued here and play in this order once RunDesktop starts the program
  // below. Steps for the same dialog are kept apart so that each one sees the state its
  // predecessor left behind.
  driver
      .In(200,
          [this](desktop::DialogWindow& window) {
            // The main dialog: its title, its choices, Remove disabled.
            EXPECT_EQ(window.windowTitle(), "Socket Access Configuration");
            EXPECT_EQ(TextOf(window, 215), "&TCP/IP socket access");
            EXPECT_EQ(TextOf(window, 218), "Not configured");
            EXPECT_FALSE(ControlOf(window, 120).isEnabled());
            Shot(window, "main");
            SaveScreen(window, "main-dialog");
            Click(215)(window);
          })
      .In(200,
          [](desktop::DialogWindow& window) {
            auto* tcpip = qobject_cast<QRadioButton*>(&ControlOf(window, 215));
            // A failed ASSERT leaves this lambda only, not the test body, so Continue would not be
            // pressed in that case.
            ASSERT_NE(tcpip, nullptr);
            EXPECT_TRUE(tcpip->isChecked());
            Click(208)(window);  // Continue
          })
      .In(300, Click(305))
      .In(300, Click(1))  // Open
      .In(100,
          [this](desktop::DialogWindow& window) {
            auto* adapters = qobject_cast<QListWidget*>(&ControlOf(window, 128));
            ASSERT_NE(adapters, nullptr);
            EXPECT_EQ(adapters->count(), 4);
            // The address field 101 stays disabled while no adapter is active; the step after
            // Activate checks the opposite before it types into the field.
            EXPECT_FALSE(ControlOf(window, 101).isEnabled());
            Shot(window, "interfaces");
            SelectRow(128, 0)(window);
          })
      .In(100, Click(111))  // Activate
      .In(100,
          [](desktop::DialogWindow& window) {
            EXPECT_TRUE(ControlOf(window, 101).isEnabled()) << "the fields come enabled";
            Type(101, "10.1.1.5")(window);
          })
      .In(100, Type(103, "255.255.255.0"))
      .In(100,
          [](desktop::DialogWindow& window) {
            SaveScreen(window, "interface-dialog");
            Click(130)(window);  // Set
          })
      .OnMessageBox([this](QMessageBox& box) {
        EXPECT_EQ(box.windowTitle(), "Edit entry");
        EXPECT_EQ(box.icon(), QMessageBox::Warning);
        // The object name ties the box to dialog 100, the same owner that the message event in the
        // transcript must carry.
        EXPECT_EQ(box.parentWidget()->objectName(), "dialog-100") << "owned by its dialog";
        Shot(box, "message");
        SaveScreen(box, "message-box");
        Answer(MBID_OK)(box);
      })
      .In(100, Click(1))
      .In(300, Click(303))  // Close
      .In(200, [this](desktop::DialogWindow& window) {
        // The same control read "Not configured" in the first step, so this shows that the result
        // of the nested dialogs 300 and 100 reached the main dialog.
        EXPECT_EQ(TextOf(window, 218), "Configured");
        Shot(window, "main-configured");
        Click(1)(window);  // OK: save
      });
  RunResult run = RunDesktop(clicked);
  EXPECT_EQ(run.aborted, "");
  EXPECT_EQ(run.result, 1);
  EXPECT_EQ(run.touched, 1);

  // The scripted run gets a machine folder of its own, so neither run can see or overwrite the
  // files of the other.
  const fs::path scripted = work.Machine("scripted");
  RunScript(scripted, fs::path(KADE_SOURCE_DIR) / "scripts" / "typical-run.script");
  const auto written = kadetest::FilesBelow(clicked);
  EXPECT_EQ(written, kadetest::FilesBelow(scripted));
  // Two empty trees would also compare equal, so one file is asked for by name.
  EXPECT_EQ(written.count("C/VORN/BIN/QELCONFG.INI"), 1u);

  const auto& events = transcript.lines();
  // Contains looks for each line anywhere, so neither the order of these events nor further events
  // between them matter here.
  for (const char* event : {R"({"event":"open","dialog":200})", R"({"event":"open","dialog":100})",
                            R"({"event":"message","owner":100,"caption":4040,"text":4880,"answer":"ok"})",
                            R"({"event":"end","dialog":200,"result":0})"}) {
    EXPECT_THAT(events, testing::Contains(event));
  }
}

}  // namespace
}  // namespace desktoptest
