#include "xvfb_server.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "support/sample_workspace.h"

namespace desktoptest {

namespace {

std::string display;

class XvfbEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    if (!XvfbAvailable()) return;
    // The server ends with this process, after Qt's connection to it: taken
    // away earlier, the display would be lost to the tests' windows.
    server_ = StartXvfb(&display, true);
    if (server_ < 0) return;
    setenv("DISPLAY", display.c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    runtime_ = std::filesystem::temp_directory_path() / kadetest::UniqueName("kade-xdg-");
    std::filesystem::create_directories(runtime_);
    std::filesystem::permissions(runtime_, std::filesystem::perms::owner_all);
    setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
  }

  void TearDown() override {
    std::error_code ignored;
    if (!runtime_.empty()) std::filesystem::remove_all(runtime_, ignored);
  }

 private:
  pid_t server_ = -1;
  std::filesystem::path runtime_;
};

// Registered during static initialization, before main runs the tests; gtest takes ownership of
// the object.
[[maybe_unused]] testing::Environment* const kEnvironment = testing::AddGlobalTestEnvironment(new XvfbEnvironment);

}  // namespace

pid_t StartXvfb(std::string* display, bool endsWithUs) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return -1;
  const pid_t server = fork();
  if (server == 0) {
    if (endsWithUs) prctl(PR_SET_PDEATHSIG, SIGTERM);
    close(pipeEnds[0]);
    const std::string fd = std::to_string(pipeEnds[1]);
    // The screen's size: KADE_TEST_SCREEN for a test of another screen.
    const char* asked = std::getenv("KADE_TEST_SCREEN");
    const std::string screen = asked && *asked ? asked : "1280x1024x24";
    // -displayfd: the server takes a free display and writes its number.
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp", "-noreset",
           static_cast<char*>(nullptr));
    _exit(127);
  }
  close(pipeEnds[1]);
  std::string number;
  char c;
  while (read(pipeEnds[0], &c, 1) == 1 && c != '\n') number += c;
  close(pipeEnds[0]);
  if (server < 0 || number.empty()) return -1;
  *display = ":" + number;
  return server;
}

bool XvfbAvailable() { return std::system("command -v Xvfb >/dev/null 2>&1") == 0; }

const std::string& TestDisplay() { return display; }

}  // namespace desktoptest
