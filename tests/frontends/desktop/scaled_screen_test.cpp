// A laptop's screen at a scale factor of 2: 1280 x 800 pixels are 640 x 400
// to the windows, less than the interface dialog's cells take. The dialog
// stays within the screen and scrolls to every control. The scale factor
// holds for a whole process, so the run is a process of its own: this test
// program again, on a server of that size, running the disabled test below.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QScreen>
#include <QScrollArea>
#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "desktop_fixture.h"
#include "xvfb_server.h"

namespace desktoptest {
namespace {

// The controls of dialog 100 that lie at its far corners.
constexpr ULONG kFarControls[] = {128, 105, 2};

TEST_F(DesktopTest, DISABLED_TheInterfaceDialogFitsAScaledSmallScreen) {
  driver.In(200, Click(215)).In(200, Click(208)).In(300, Click(305)).In(300, Click(1));
  driver
      .In(100,
          [this](desktop::DialogWindow& window) {
            const QRect free = window.screen()->availableGeometry();
            EXPECT_EQ(free.size(), QSize(640, 400)) << "not the scaled screen";
            EXPECT_TRUE(free.contains(window.frameGeometry())) << "the dialog runs off the screen";
            auto* scroll = window.findChild<QScrollArea*>();
            ASSERT_NE(scroll, nullptr);
            // Every control can be brought into view, and shows there.
            for (ULONG id : kFarControls) {
              QWidget& control = ControlOf(window, id);
              scroll->ensureWidgetVisible(&control);
              const QRect shown(control.mapTo(scroll->viewport(), QPoint(0, 0)), control.size());
              EXPECT_TRUE(scroll->viewport()->rect().contains(shown)) << "control " << id << " cannot be seen";
            }
            Shot(window, "scaled");
            Click(2)(window);
          })
      .In(300, Click(2))
      .In(200, Click(2));
  RunResult run = RunDesktop(work.Machine("scaled"));
  EXPECT_EQ(run.aborted, "");
}

TEST(ScaledScreen, TheInterfaceDialogStaysOnAScaledLaptopScreen) {
  if (!XvfbAvailable()) GTEST_SKIP() << "Xvfb is not installed (make test installs it)";
  const pid_t child = fork();
  if (child == 0) {
    setenv("KADE_TEST_SCREEN", "1280x800x24", 1);
    setenv("QT_SCALE_FACTOR", "2", 1);
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    execl(self.c_str(), self.c_str(), "--gtest_also_run_disabled_tests",
          "--gtest_filter=DesktopTest.DISABLED_TheInterfaceDialogFitsAScaledSmallScreen", static_cast<char*>(nullptr));
    _exit(127);
  }
  ASSERT_GT(child, 0);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the run on the scaled screen failed (above)";
}

}  // namespace
}  // namespace desktoptest
