// The X server going away mid-run ends the desktop front end, not kade: the
// run is cancelled as a closed window is, nothing is saved, and kade says so
// in its usual output with its own exit status.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/sample_workspace.h"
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
    std::vector<std::string> options;
    std::vector<std::string> out;  // what standard output holds
  };
  const Case cases[] = {
      {"text", {}, {"result=41 touched=0\n"}},
      {"json",
       {"--json"},
       {"\"exit_status\":10", "\"result\":41", "\"files\":[]", "\"error\":{\"message\":\"the front end ended"}},
  };
  kadetest::Workspace work;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string display;
    const pid_t server = StartXvfb(&display, true);
    ASSERT_GT(server, 0);
    const fs::path machine = work.Machine(c.name);
    const auto before = kadetest::FilesBelow(machine);
    const fs::path transcript = work.File(std::string(c.name) + ".jsonl");
    std::vector<std::string> arguments{"configure", machine.string(), "--frontend", "desktop", "--transcript",
                                       transcript.string()};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    const fs::path out = work.File(std::string(c.name) + ".out"), err = work.File(std::string(c.name) + ".err");
    const pid_t kade = StartKade(arguments, display, out, err);
    // The main dialog is up and waits; then the server goes.
    for (int tries = 0; tries < 1000 && kadetest::ReadFile(transcript).find("\"dialog\":200") == std::string::npos;
         ++tries)
      std::this_thread::sleep_for(10ms);
    std::this_thread::sleep_for(200ms);
    kill(server, SIGKILL);
    waitpid(server, nullptr, 0);

    EXPECT_EQ(WaitFor(kade), 10) << kadetest::ReadFile(err);
    for (const std::string& piece : c.out) EXPECT_THAT(kadetest::ReadFile(out), HasSubstr(piece));
    const std::string said = kadetest::ReadFile(err);
    EXPECT_THAT(said, HasSubstr("kade: the front end ended: the X display " + display +
                                " went away; the run was cancelled and nothing was saved\n"));
    EXPECT_THAT(said, testing::Not(HasSubstr("X11 connection broke")));
    EXPECT_EQ(kadetest::FilesBelow(machine), before);
  }
}

}  // namespace
}  // namespace desktoptest
