// A session in the windows recorded with --record and played again with the
// script front end ends the same, files and all; the record holds the
// session's steps as the script front end reads them.
#include <gtest/gtest.h>

#include "desktop_fixture.h"

namespace desktoptest {
namespace {

namespace fs = std::filesystem;

TEST_F(DesktopTest, RecordedSessionReplaysToTheSameFiles) {
  const fs::path live = work.Machine("live");
  const fs::path record = work.File("session.script");
  // Clicks, Esc on the hub, a mnemonic, help, typing, a spin button typed
  // and stepped with the arrow key, a check box, a message box.
  driver.In(200, Click(215))
      .In(200, Click(208))
      .In(300, Key(Qt::Key_Escape))
      .In(200, Key(Qt::Key_C, Qt::AltModifier))  // ~Continue
      .In(300, Key(Qt::Key_Return))              // Open, the default button
      .In(100, Key(Qt::Key_F1))
      .OnHelp([](QDialog& help) { help.reject(); })
      .In(100, Key(Qt::Key_V, Qt::AltModifier))  // Acti~vate
      .In(100, Type(101, "10.1.1.7"))
      .In(100, Type(103, "255.255.0.0"))
      .In(100, Type(132, "3"))
      .In(100, Key(Qt::Key_Up))
      .In(100,
          [this](desktop::DialogWindow& window) {
            Shot(window, "typed");
            Click(112)(window);
          })
      .In(100, Key(Qt::Key_S, Qt::AltModifier))  // ~Set
      .OnMessageBox(Answer(MBID_OK))
      .In(100, Click(1))
      .In(300, Click(303))
      .In(200, Click(1));
  RunResult run = RunDesktop(live, record);
  EXPECT_EQ(run.aborted, "");

  const std::string steps = kadetest::ReadFile(record);
  for (const char* step :
       {"dialog 200\nclick 215\npress 208\n", "dialog 300\nescape\n", "help\n",
        "type 101 10.1.1.7\ntype 103 255.255.0.0\nspin 132 4\nclick 112\npress 130\n", "answer ok 4880\npress 1\n"}) {
    EXPECT_NE(steps.find(step), std::string::npos) << step << "\nin\n" << steps;
  }

  const fs::path replayed = work.Machine("replayed");
  RunScript(replayed, record);
  const auto written = kadetest::FilesBelow(live);
  EXPECT_EQ(written, kadetest::FilesBelow(replayed));
  ASSERT_EQ(written.count("C/VORN/BIN/SETUP.CMD"), 1u);
  EXPECT_NE(written.at("C/VORN/BIN/SETUP.CMD").find("10.1.1.7"), std::string::npos);
}

}  // namespace
}  // namespace desktoptest
