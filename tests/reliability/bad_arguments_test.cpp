// Bad arguments and environments: directories the run state cannot hold,
// null pointers for arguments 3, 4 and 9, paths that try to leave the
// drive, a drive that does not exist, and files that are locked by another
// process or are folders, at every path the module opens. Each gives the
// entry's result for its mode or its start-up refusal, never a crash, and
// nothing is written outside the machine's drives.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

#include "entry/entry_ids.h"
#include "platform/kernel/doscalls.h"
#include "platform/kernel/machine.h"
#include "reliability/file_expectations.h"
#include "reliability/sweep_run.h"
#include "reliability/sweep_scenarios.h"

namespace reliability {
namespace {

namespace fs = std::filesystem;

constexpr USHORT kNotWritten = 0xBEEF;

// What lies in and beside the machine folder, but for the kernel's state.
std::set<std::string> Outside(const kadetest::TempMachine& machine) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(machine.root()))
    if (entry.path().filename() != "C" && entry.path().filename() != ".kade")
      names.insert(entry.path().filename().string());
  std::error_code ignored;
  if (fs::exists(machine.root().parent_path() / "ZQX", ignored)) names.insert("../ZQX");
  return names;
}

TEST(BadArguments, EachGivesItsResultOrTheStartupRefusal) {
  const std::string twenty = "C:\\VORN\\ABCDEFGHIJKL";
  ASSERT_EQ(twenty.size(), 20u);
  struct Case {
    const char* name;
    const char* install;
    const char* product;
    bool passTouched;
    USHORT mode;
    USHORT result;
    USHORT touched;  // argument 9 afterwards
    bool writes;     // whether the run may write at all
  };
  const Case cases[] = {
      {"install directory of 20 characters", twenty.c_str(), "C:\\VORN", true, 0, 2, kNotWritten, false},
      {"install directory of 20 characters, batch", twenty.c_str(), "C:\\VORN", true, 1, 1, kNotWritten, false},
      {"product directory of 20 characters", "C:\\KADE", twenty.c_str(), true, 0, 2, kNotWritten, false},
      {"product directory of 20 characters, batch", "C:\\KADE", twenty.c_str(), true, 1, 1, kNotWritten, false},
      {"no install directory", nullptr, "C:\\VORN", true, 0, 2, kNotWritten, false},
      {"no install directory, batch", nullptr, "C:\\VORN", true, 1, 1, kNotWritten, false},
      {"no product directory", "C:\\KADE", nullptr, true, 0, 2, kNotWritten, false},
      {"no product directory, batch", "C:\\KADE", nullptr, true, 1, 1, kNotWritten, false},
      {"no argument 9, saved with OK", "C:\\KADE", "C:\\VORN", false, 0, 1, kNotWritten, true},
      {"product directory that climbs above the drive", "C:\\KADE", "C:\\..\\..\\..\\ZQX", true, 1, 0, kNotWritten,
       true},
      {"install directory that climbs above the drive", "C:\\..\\..\\..\\ZQX", "C:\\VORN", true, 1, 0, kNotWritten,
       true},
      {"product directory on a drive that does not exist", "C:\\KADE", "Q:\\VORN", true, 1, 0, kNotWritten, true},
      {"install directory on a drive that does not exist", "Q:\\KADE", "C:\\VORN", true, 1, 0, kNotWritten, true},
      {"empty product directory", "C:\\KADE", "", true, 1, 0, kNotWritten, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scenario scenario = InteractiveSave();
    scenario.installDir = c.install;
    scenario.productDir = c.product;
    scenario.passTouched = c.passTouched;
    scenario.mode = c.mode;
    auto machine = PrepareMachine(scenario);
    const FileStates before = ReadFiles(*machine, scenario.watched);
    const std::set<std::string> outsideBefore = Outside(*machine);

    RunOutcome outcome = RunScenario(scenario, *machine, {});
    ASSERT_TRUE(outcome.reported) << outcome.failure;
    EXPECT_EQ(outcome.result, c.result);
    EXPECT_EQ(outcome.touched, c.touched);
    if (!c.writes) {
      EXPECT_EQ(ReadFiles(*machine, scenario.watched), before);
    }
    EXPECT_EQ(Outside(*machine), outsideBefore);
    EXPECT_TRUE(ReplacementFiles(*machine).empty());
  }
}

// Holds a file of the machine open with deny-read-write sharing from
// another process until it is destroyed.
class LockingProcess {
 public:
  LockingProcess(const kadetest::TempMachine& machine, const std::string& path) {
    int ready[2];
    int release[2];
    if (::pipe(ready) != 0 || ::pipe(release) != 0) return;
    child_ = ::fork();
    if (child_ == 0) {
      ::close(ready[0]);
      ::close(release[1]);
      char answer = 'n';
      // Another program of the machine, not a run: it takes no run lock.
      if (kernel::MountMachineFor(machine.root(), kernel::MountPurpose::Calls).error.empty()) {
        HFILE handle = 0;
        USHORT action = 0;
        if (DosOpen(path.c_str(), &handle, &action, 0, FILE_NORMAL, OPEN_ACTION_OPEN_IF_EXISTS,
                    OPEN_ACCESS_READONLY | OPEN_SHARE_DENYREADWRITE, 0) == NO_ERROR)
          answer = 'y';
      }
      (void)!::write(ready[1], &answer, 1);
      (void)!::read(release[0], &answer, 1);
      ::_exit(0);
    }
    ::close(ready[1]);
    ::close(release[0]);
    release_ = release[1];
    char answer = 'n';
    locked_ = ::read(ready[0], &answer, 1) == 1 && answer == 'y';
    ::close(ready[0]);
  }
  ~LockingProcess() {
    if (release_ >= 0) ::close(release_);
    if (child_ > 0) ::waitpid(child_, nullptr, 0);
  }
  bool locked() const { return locked_; }

 private:
  pid_t child_ = -1;
  int release_ = -1;
  bool locked_ = false;
};

class ObstructedFiles : public testing::TestWithParam<ScenarioParam> {};

// Every existing file the scenario opens, in turn locked by another process
// or replaced by a folder: the run ends as it does without the obstacle,
// shows at most the error boxes of files it could not create, leaves the
// obstructed file as it was and every other file whole.
TEST_P(ObstructedFiles, ALockedFileOrAFolderInItsPlaceAtEveryPathIsNoCrash) {
  Scenario scenario = GetParam().make();
  FileExpectations files(scenario);
  auto clean = PrepareMachine(scenario);
  files.RecordOld(*clean);
  const std::string trace = (clean->root().parent_path() / (clean->root().filename().string() + ".trace")).string();
  RunOutcome cleanRun = RunScenario(scenario, *clean, {}, trace);
  ASSERT_TRUE(cleanRun.reported) << cleanRun.failure;
  files.RecordNew(*clean);
  std::string problem;
  ASSERT_TRUE(files.RecordVariants(&problem)) << problem;

  std::set<std::string> paths;
  auto fresh = PrepareMachine(scenario);
  for (const TracedCall& call : ReadTrace(trace))
    if (call.service == "DosOpen" && call.subject.size() > 3 && fresh->Exists(call.subject)) paths.insert(call.subject);
  std::remove(trace.c_str());
  ASSERT_FALSE(paths.empty());
  // The resource module and help library are loaded, not opened; a batch
  // run, which shows nothing, needs neither.
  if (scenario.mode == 1) paths.insert({"C:\\KADE\\DLL\\FENUMRES.DLL", "C:\\KADE\\KADEHELP.HLP"});

  const std::set<ULONG> allowedBoxes = {entry_ids::kTextConfigFileFailed, entry_ids::kTextControlStartupFailed,
                                        entry_ids::kTextInterfaceSetupFailed, scenario.resolverLoadBox};
  for (const std::string& path : paths) {
    for (bool folder : {false, true}) {
      SCOPED_TRACE(path + (folder ? " is a folder" : " is locked"));
      auto machine = PrepareMachine(scenario);
      const std::string old = machine->Read(path);
      std::unique_ptr<LockingProcess> lock;
      if (folder) {
        fs::remove(machine->HostPath(path));
        fs::create_directory(machine->HostPath(path));
      } else {
        lock = std::make_unique<LockingProcess>(*machine, path);
        ASSERT_TRUE(lock->locked());
      }
      RunOutcome outcome = RunScenario(scenario, *machine, {});
      lock.reset();
      ASSERT_TRUE(outcome.reported) << outcome.failure;
      EXPECT_EQ(outcome.result, scenario.result);
      for (ULONG box : outcome.boxes) EXPECT_EQ(allowedBoxes.count(box), 1u) << "box " << box;
      if (folder) {
        EXPECT_TRUE(fs::is_directory(machine->HostPath(path)));
      } else {
        EXPECT_EQ(machine->Read(path), old);
      }
      for (const std::string& file : files.Check(*machine, true))
        if (file.rfind(path + " ", 0) != 0) ADD_FAILURE() << file;
      EXPECT_TRUE(ReplacementFiles(*machine).empty());
    }
  }
  std::string listed;
  for (const std::string& path : paths) listed += " " + path;
  std::printf("[ figures  ] %s: %zu paths obstructed twice each:%s\n", scenario.name, paths.size(), listed.c_str());
}

std::string ParamName(const testing::TestParamInfo<ScenarioParam>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Scenarios, ObstructedFiles,
                         testing::Values(ScenarioParam{"InteractiveSave", &InteractiveSave},
                                         ScenarioParam{"BatchSaveWithProduct", &BatchSaveWithProduct},
                                         ScenarioParam{"NameResolutionWrite", &NameResolutionWrite}),
                         ParamName);

}  // namespace
}  // namespace reliability
