// The X server going away mid-run ends the desktop front end, not kade: the
// run is cancelled as a closed window is, nothing is saved, and kade says so
// in its usual output with its own exit status.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/sample_workspace.h"
#include "support/temp_machine.h"
#include "xvfb_server.h"

namespace desktoptest {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::HasSubstr;

// Runs kade in the background on display, its output to files.
pid_t StartKade(const std::vector<std::string>& arguments, const std::string& display, const fs::path& out,
                const fs::path& err) {
  const pid_t child = fork();
  if (child == 0) {
    setenv("DISPLAY", display.c_str(), 1);
    dup2(open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 1);
    dup2(open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 2);
    dup2(open("/dev/null", O_RDONLY), 0);
    const std::string kade = (fs::path(KADE_BUILD_DIR) / "bin" / "kade").string();
    std::vector<char*> argv{const_cast<char*>(kade.c_str())};
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(kade.c_str(), argv.data());
    _exit(127);
  }
  return child;
}

// Whether a window is on the screen of display (kade's dialog or box: Xvfb
// has no other clients).
bool WindowShown(const std::string& display) {
  xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
  bool shown = false;
  if (xcb_connection_has_error(connection) == 0) {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (xcb_query_tree_reply_t* tree =
            xcb_query_tree_reply(connection, xcb_query_tree(connection, screen->root), nullptr)) {
      const xcb_window_t* children = xcb_query_tree_children(tree);
      for (int i = 0; i < xcb_query_tree_children_length(tree) && !shown; ++i) {
        if (xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
                connection, xcb_get_window_attributes(connection, children[i]), nullptr)) {
          shown = attributes->map_state == XCB_MAP_STATE_VIEWABLE;
          free(attributes);
        }
      }
      free(tree);
    }
  }
  xcb_disconnect(connection);
  return shown;
}

// kade's exit status, or -1 when it has not ended within 10 s.
int WaitFor(pid_t child) {
  for (int tries = 0; tries < 1000; ++tries) {
    int status = 0;
    if (waitpid(child, &status, WNOHANG) == child) return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
    std::this_thread::sleep_for(10ms);
  }
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  return -1;
}

TEST(DisplayLost, TheRunIsCancelledAndReportedWithItsOwnStatus) {
  if (!XvfbAvailable()) GTEST_SKIP() << "Xvfb is not installed (make test installs it)";
  struct Case {
    const char* name;
    const char* sample;
    std::vector<std::string> options;
    std::vector<std::string> out;  // what standard output holds
    const char* event;             // of the transcript: what the user who was gone did
  };
  const Case cases[] = {
      // The main dialog waits: it is closed.
      {"text", "sample", {}, {"result=41 touched=0\n"}, R"({"event":"step","line":1,"dialog":200,"step":"close"})"},
      {"json",
       "sample",
       {"--json"},
       {"\"exit_status\":10", "\"result\":41", "\"files\":[]", "\"error\":{\"message\":\"the front end ended"},
       R"({"event":"end","dialog":200,"result":0})"},
      // A batch save shows an error box (a Plist name with "&" cannot go
      // into QELSTART.CMD): the box is closed as Esc closes it, the save
      // goes on, and nothing it wrote is kept.
      {"box", "sample-tcpip", {"--mode", "batch"}, {"result=0 touched=-\n"}, R"("text":4974,"answer":"ok")"},
  };
  kadetest::Workspace work;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string display;
    const pid_t server = StartXvfb(&display, true);
    ASSERT_GT(server, 0);
    const fs::path machine = work.Machine(c.name, c.sample);
    if (std::string(c.name) == "box") {
      std::string config =
          kadetest::ReadFile(fs::path(KADE_SOURCE_DIR) / "tests/host/fixtures/field-files/QELCONFG.INI");
      config.replace(config.rfind("3.SERVER1"), 9, "3.A&B");
      kadetest::WriteBytes(machine / "C/VORN/BIN/QELCONFG.INI", config);
    }
    const auto before = kadetest::FilesBelow(machine);
    const fs::path transcript = work.File(std::string(c.name) + ".jsonl");
    std::vector<std::string> arguments{"configure", machine.string(), "--frontend",
                                       "desktop",   "--transcript",   transcript.string()};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    const fs::path out = work.File(std::string(c.name) + ".out"), err = work.File(std::string(c.name) + ".err");
    const pid_t kade = StartKade(arguments, display, out, err);
    // The main dialog or the box is on the screen and waits; then the server goes.
    for (int tries = 0; tries < 1000 && !WindowShown(display); ++tries) std::this_thread::sleep_for(10ms);
    std::this_thread::sleep_for(100ms);
    kill(server, SIGKILL);
    waitpid(server, nullptr, 0);

    EXPECT_EQ(WaitFor(kade), 10) << kadetest::ReadFile(err);
    for (const std::string& piece : c.out) EXPECT_THAT(kadetest::ReadFile(out), HasSubstr(piece));
    const std::string said = kadetest::ReadFile(err);
    EXPECT_THAT(said, HasSubstr("kade: the front end ended: the X display " + display +
                                " went away; the run was cancelled and nothing was saved\n"));
    EXPECT_THAT(said, testing::Not(HasSubstr("X11 connection broke")));
    EXPECT_THAT(kadetest::ReadFile(transcript), HasSubstr(c.event));
    EXPECT_EQ(kadetest::FilesBelow(machine), before);
  }
}

}  // namespace
}  // namespace desktoptest
