// One configuration run at a time on a machine, with real processes: while
// a kade batch save is inside its object tool, a second kade on the same
// machine is refused (exit status 5) and writes nothing;
// a run killed in the middle leaves nothing that blocks the next one.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>

#include "reliability/sweep_run.h"
#include "reliability/sweep_scenarios.h"

namespace reliability {
namespace {

namespace fs = std::filesystem;

const fs::path kKade = fs::path(KADE_BUILD_DIR) / "bin" / "kade";

// The object tool of the first run: it says it has started, then waits
// until it is let go, ten seconds at most (it runs in the machine's folder).
const char* const kWaitingObjectTool =
    "#!/bin/sh\n"
    ": > started\n"
    "n=0\n"
    "while [ ! -e release ] && [ $n -lt 1000 ]; do sleep 0.01; n=$((n+1)); done\n"
    "exit 0\n";

std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// kade configure MACHINE --mode MODE, its output into outFile.
pid_t StartKade(const kadetest::TempMachine& machine, const char* mode, const fs::path& outFile) {
  pid_t child = ::fork();
  if (child == 0) {
    int out = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int none = ::open("/dev/null", O_RDWR);
    ::dup2(none, 0);
    ::dup2(out, 1);
    ::dup2(out, 2);
    ::execl(kKade.c_str(), "kade", "configure", machine.root().c_str(), "--mode", mode, static_cast<char*>(nullptr));
    ::_exit(127);
  }
  return child;
}

int Wait(pid_t child) {
  int status = 0;
  ::waitpid(child, &status, 0);
  return status;
}

bool WaitFor(const fs::path& file) {
  for (int i = 0; i < 1000; ++i) {
    if (fs::exists(file)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// Every file of the drives, with its bytes.
std::map<std::string, std::string> DriveFiles(const kadetest::TempMachine& machine) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(machine.root() / "C"))
    if (entry.is_regular_file()) files[entry.path().string()] = ReadText(entry.path());
  return files;
}

class ConcurrentRun : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::exists(kKade)) << kKade;
    scenario_ = BatchSaveWithProduct();
    machine_ = PrepareMachine(scenario_);
    machine_->File("C:\\KADE\\FENUOBJ.EXE", kWaitingObjectTool);
    fs::permissions(machine_->HostPath("C:\\KADE\\FENUOBJ.EXE"), fs::perms::owner_all);
    out_ = machine_->root().parent_path() / (machine_->root().filename().string() + ".out");
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove(out_, ignored);
  }

  fs::path Marker(const char* name) const { return machine_->root() / name; }

  Scenario scenario_;
  std::unique_ptr<kadetest::TempMachine> machine_;
  fs::path out_;
};

TEST_F(ConcurrentRun, ASecondRunWhileOneIsActiveIsRefusedAndWritesNothing) {
  const fs::path firstOut = out_.string() + ".first";
  pid_t first = StartKade(*machine_, "batch", firstOut);
  ASSERT_TRUE(WaitFor(Marker("started"))) << ReadText(firstOut);
  const auto during = DriveFiles(*machine_);

  for (const char* mode : {"batch", "normal"}) {
    SCOPED_TRACE(mode);
    int status = Wait(StartKade(*machine_, mode, out_));
    // Refused before the module is called, with the status of a busy machine.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 5);
    EXPECT_EQ(ReadText(out_),
              "kade: another run is configuring " + machine_->root().string() + "; try again when it has ended\n");
    EXPECT_EQ(DriveFiles(*machine_), during);
  }

  std::ofstream(Marker("release")).put('\n');
  int status = Wait(first);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(ReadText(firstOut), "result=0 touched=-\n");
  fs::remove(firstOut);
}

TEST_F(ConcurrentRun, ARunKilledInTheMiddleDoesNotBlockTheNext) {
  pid_t killed = StartKade(*machine_, "batch", out_);
  ASSERT_TRUE(WaitFor(Marker("started"))) << ReadText(out_);
  ::kill(killed, SIGKILL);
  int status = Wait(killed);
  ASSERT_TRUE(WIFSIGNALED(status));
  // Its object tool is left waiting; the next run's is let go at once.
  std::ofstream(Marker("release")).put('\n');

  status = Wait(StartKade(*machine_, "batch", out_));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(ReadText(out_), "result=0 touched=-\n");
  EXPECT_TRUE(ReplacementFiles(*machine_).empty());
}

}  // namespace
}  // namespace reliability
