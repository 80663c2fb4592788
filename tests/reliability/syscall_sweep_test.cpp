// The real kade program's batch save with a TCP/IP product, swept at the
// system-call level with strace's fault injection: every openat, write,
// pwrite64, fsync, fdatasync, syncfs, rename and unlink that touches the
// machine fails in turn
// with ENOSPC and with EIO, and is killed (SIGKILL) in turn. After each run
// the files are checked as in the in-process sweeps: wholly old or wholly
// new (or the whole content of a decision a failed read leads to), no new
// file of the replace step left once the next run has mounted the machine,
// each commit of the run (one before the object tool starts, one at the
// end) wholly old or wholly new after a kill, the files as the history says
// kade last wrote them,
// and kade either reports the run's result, stops at an error box about a
// file it could not create, or refuses a machine whose description it
// cannot read.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "host/commands/exit_status.h"
#include "host/history/history_git.h"
#include "platform/kernel/machine.h"
#include "reliability/file_expectations.h"
#include "reliability/sweep_scenarios.h"

namespace reliability {
namespace {

namespace fs = std::filesystem;

const fs::path kKade = fs::path(KADE_BUILD_DIR) / "bin" / "kade";
const char* const kStrace = "/usr/bin/strace";
const std::set<std::string> kSyscalls = {"openat", "write",    "pwrite64",  "fsync",  "fdatasync", "syncfs",
                                         "rename", "renameat", "renameat2", "unlink", "unlinkat"};

std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

struct KadeRun {
  int status = -1;  // kade's exit status as strace passes it on
  std::string out;
  std::string err;
};

class Workspace {
 public:
  Workspace() : dir_(fs::temp_directory_path() / ("kade-syscall-sweep-" + std::to_string(::getpid()))) {
    fs::create_directories(dir_);
  }
  ~Workspace() {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
  fs::path operator/(const char* name) const { return dir_ / name; }

 private:
  fs::path dir_;
};

// kade configure MACHINE --mode batch under strace, tracing the system
// calls of the sweep into trace (or nowhere), with an injection when given.
KadeRun RunKade(const Workspace& work, const kadetest::TempMachine& machine, const std::string& inject, bool keepTrace,
                const std::string& worker = "") {
  const fs::path out = work / ("out" + worker).c_str();
  const fs::path err = work / ("err" + worker).c_str();
  std::string syscalls;
  for (const std::string& name : kSyscalls) syscalls += (syscalls.empty() ? "" : ",") + name;
  std::string command = "ASAN_OPTIONS=detect_leaks=0 " + std::string(kStrace) + " -qq -y -o " +
                        (keepTrace ? (work / "trace").string() : std::string("/dev/null")) + " -e trace=" + syscalls +
                        (inject.empty() ? "" : " -e inject=" + inject) + " " + kKade.string() + " configure " +
                        machine.root().string() + " --mode batch > " + out.string() + " 2> " + err.string() +
                        " < /dev/null";
  KadeRun run;
  int status = std::system(command.c_str());
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = ReadText(out);
  run.err = ReadText(err);
  return run;
}

struct Point {
  std::string syscall;
  unsigned long when = 0;  // the how-manieth call of that system call
  std::string line;
};

// The calls of the trace that touch the machine, numbered as strace's
// when= counts them: per system call, from the start of the program.
std::vector<Point> PointsOf(const std::string& trace, const fs::path& root) {
  std::vector<Point> points;
  std::map<std::string, unsigned long> counts;
  std::istringstream lines(trace);
  std::string line;
  while (std::getline(lines, line)) {
    std::size_t paren = line.find('(');
    if (paren == std::string::npos) continue;
    std::string name = line.substr(0, paren);
    if (kSyscalls.count(name) == 0) continue;
    unsigned long when = ++counts[name];
    // The working folder of a relative call says nothing of its file.
    std::string arguments = line;
    for (std::size_t at; (at = arguments.find("AT_FDCWD<")) != std::string::npos;)
      arguments.erase(at, arguments.find('>', at) - at + 1);
    // The history's own objects are written before the commit that makes
    // them reachable; only that commit's steps (its journal, renames and
    // flushes) are of the sweep.
    const bool historyObject = arguments.find("/.kade/history/") != std::string::npos && name != "rename";
    if (!historyObject && (arguments.find(root.string() + "/") != std::string::npos ||
                           arguments.find(root.string() + ">") != std::string::npos))
      points.push_back({name, when, line.substr(0, 160)});
  }
  return points;
}

bool ReportsItsResult(const KadeRun& run) { return run.status == 0 && run.out == "result=0 touched=-\n"; }

// An error box about a file that could not be created, which a batch run
// has nobody to show to.
bool StopsAtACreationErrorBox(const KadeRun& run) {
  if (run.status != 3) return false;
  for (const char* box : {"(text 4850)", "(text 4860)", "(text 4870)"})
    if (run.err.find(box) != std::string::npos) return true;
  return false;
}

// The files of each commit of a run, oldest first, as its history has them.
std::vector<std::vector<std::string>> CommitsOf(const kadetest::TempMachine& machine) {
  host::History history(machine.root());
  std::string error;
  std::vector<std::vector<std::string>> commits;
  for (const host::HistoryEntry& entry : history.Entries(&error)) {
    commits.insert(commits.begin(), std::vector<std::string>());
    for (const kernel::FileChange& file : entry.files) commits.front().push_back(file.dosPath);
  }
  return commits;
}

// One line per file whose content is not what the history says kade last
// wrote there.
std::vector<std::string> HistoryDisagreements(const kadetest::TempMachine& machine,
                                              const std::vector<std::string>& watched) {
  std::vector<std::string> problems;
  host::History history(machine.root());
  for (const auto& [path, content] : ReadFiles(machine, watched)) {
    bool known = false;
    std::optional<std::string> last = history.LastWritten(path, &known);
    if (known && last && content != last) problems.push_back(path + " is not what the history says kade wrote");
  }
  return problems;
}

// A commit that failed is a failed run: it says so and ends with the save's
// own exit status.
bool ReportsAFailedSave(const KadeRun& run) {
  return run.status == host::kExitSaveFailed && run.err.find("the changes could not be saved") != std::string::npos;
}

// The machine description, its folder or kade's own folder in it could not
// be read: nothing is done at all.
bool RefusesTheMachine(const KadeRun& run, const kadetest::TempMachine& machine) {
  return run.status == 2 && (run.err.find("machine.toml") != std::string::npos ||
                             run.err.find(machine.root().string()) != std::string::npos);
}

// Every injection point is a run of kade of its own; the points are dealt
// out to shards that ctest runs side by side, so the sweep takes seconds.
constexpr int kShards = 8;

class SyscallSweep : public testing::TestWithParam<int> {};

TEST_P(SyscallSweep, KadeBatchSaveLeavesFilesWholeAtEveryFailedOrKilledCall) {
  const int shard = GetParam();
  if (::access(kStrace, X_OK) != 0) GTEST_SKIP() << "strace is not installed";
  ASSERT_TRUE(fs::exists(kKade)) << kKade;
  Workspace work;
  Scenario scenario = BatchSaveWithProduct();
  FileExpectations files(scenario);

  auto machine = PrepareMachine(scenario);
  files.RecordOld(*machine);
  KadeRun clean = RunKade(work, *machine, "", true);
  ASSERT_TRUE(ReportsItsResult(clean)) << clean.status << " " << clean.out << clean.err;
  files.RecordNew(*machine);
  files.RecordCommits(CommitsOf(*machine));
  ASSERT_EQ(CommitsOf(*machine).size(), 2u) << "one commit before the object tool starts, one at the end";
  std::string problem;
  ASSERT_TRUE(files.RecordVariants(&problem)) << problem;
  const std::vector<Point> points = PointsOf(ReadText(work / "trace"), machine->root());
  ASSERT_GT(points.size(), 20u);

  std::vector<std::string> problems;
  unsigned long runs = 0;
  unsigned long lostOrTorn = 0;
  unsigned long cutInTwo = 0;
  unsigned long historyDisagrees = 0;
  std::map<std::string, unsigned long> perSyscall;
  unsigned long boxes = 0;
  unsigned long refusals = 0;
  struct Job {
    const Point* point;
    const char* fault;
  };
  std::vector<Job> jobs;
  for (std::size_t index = 0; index < points.size(); ++index) {
    if (static_cast<int>(index % kShards) != shard) continue;
    const Point& point = points[index];
    ++perSyscall[point.syscall];
    for (const char* fault : {"error=ENOSPC", "error=EIO", "signal=KILL"}) jobs.push_back({&point, fault});
  }
  // The runs go two at a time; what follows each (the next mount and the
  // checks) one at a time, for the kernel serves one machine per process.
  std::mutex checking;
  std::atomic<std::size_t> next{0};
  auto worker = [&](unsigned number) {
    for (std::size_t index; (index = next++) < jobs.size();) {
      const Point& point = *jobs[index].point;
      const std::string fault = jobs[index].fault;
      const bool killed = fault == "signal=KILL";
      const std::string at = point.syscall + ":when=" + std::to_string(point.when);
      const std::string where = fault + " at " + at + " (" + point.line + ")";
      auto faulted = PrepareMachine(scenario);
      KadeRun run = RunKade(work, *faulted, point.syscall + ":" + fault + ":when=" + std::to_string(point.when), false,
                            std::to_string(number));
      std::lock_guard<std::mutex> lock(checking);
      ++runs;
      bool finished = ReportsItsResult(run);
      boxes += StopsAtACreationErrorBox(run) ? 1 : 0;
      refusals += RefusesTheMachine(run, *faulted) ? 1 : 0;
      if (killed && run.out.find("result=") != std::string::npos)
        problems.push_back(where + ": the run was not stopped");
      const bool saveFailed = run.err.find("could not be saved") != std::string::npos;
      if (!killed && saveFailed && !ReportsAFailedSave(run))
        problems.push_back(where + ": a failed save ended with " + std::to_string(run.status));
      if (!killed && !finished && !saveFailed && !StopsAtACreationErrorBox(run) && !RefusesTheMachine(run, *faulted))
        problems.push_back(where + ": kade ended with " + std::to_string(run.status) + ": " + run.out + run.err);
      // Only a run that came to its end has nothing left to tidy, unless it
      // said that a commit was left for the next run to finish.
      const bool leftForNextRun = saveFailed;
      if (finished && !leftForNextRun)
        for (const std::string& stray : ReplacementFiles(*faulted)) problems.push_back(where + ": left " + stray);
      faulted->Mount();
      kernel::UnmountMachine();
      for (const std::string& stray : ReplacementFiles(*faulted))
        problems.push_back(where + ": left " + stray + " after the next mount");
      for (const std::string& file : files.Check(*faulted, !killed)) {
        ++lostOrTorn;
        problems.push_back(where + ": " + file);
      }
      // A killed run's commits are whole: each all old or all new.
      if (killed) {
        for (const std::string& cut : files.CheckCommits(*faulted)) {
          ++cutInTwo;
          problems.push_back(where + ": " + cut);
        }
      }
      for (const std::string& disagreement : HistoryDisagreements(*faulted, scenario.watched)) {
        ++historyDisagrees;
        problems.push_back(where + ": " + disagreement);
      }
      faulted.reset();
    }
  };
  std::vector<std::thread> workers;
  for (unsigned number = 0; number < 2; ++number) workers.emplace_back(worker, number);
  for (std::thread& thread : workers) thread.join();
  std::sort(problems.begin(), problems.end());
  std::ostringstream listed;
  for (const std::string& line : problems) listed << "\n  " << line;
  EXPECT_TRUE(problems.empty()) << problems.size() << " problems:" << listed.str();
  std::ostringstream counts;
  for (const auto& [name, count] : perSyscall) counts << " " << name << " " << count;
  std::printf(
      "[ figures  ] kade batch save under strace, shard %d of %d: %zu injection points in all, "
      "this shard's (%s), %lu runs (%lu stopped at an error box, %lu refused the machine), "
      "%lu files lost or torn, %lu commits cut in two, %lu files not as the history says\n",
      shard + 1, kShards, points.size(), counts.str().c_str() + 1, runs, boxes, refusals, lostOrTorn, cutInTwo,
      historyDisagrees);
}

INSTANTIATE_TEST_SUITE_P(Shards, SyscallSweep, testing::Range(0, kShards), [](const testing::TestParamInfo<int>& info) {
  return "Shard" + std::to_string(info.param + 1) + "Of" + std::to_string(kShards);
});

}  // namespace
}  // namespace reliability
