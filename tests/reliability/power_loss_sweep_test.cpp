// Power loss at every flush of kade's saves. Each scenario's run of the real
// kade program is recorded once under strace (every write, rename, link,
// delete, folder made and flush below the machine); then, before each flush
// and after the last call, the disk model gives every distinct machine a
// power loss there may leave (power_loss_disk.h), a new process mounts each
// one as the next run would, and the machine must be as before the run or
// as after one of its saves, whole, with the history at that save.
#include <sched.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/kernel/machine.h"
#include "reliability/power_loss_check.h"
#include "reliability/power_loss_disk.h"
#include "reliability/power_loss_record.h"
#include "reliability/sweep_scenarios.h"

namespace reliability::power {
namespace {

namespace fs = std::filesystem;

const fs::path kKade = fs::path(KADE_BUILD_DIR) / "bin" / "kade";
const char* const kStrace = "/usr/bin/strace";

std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Where the recorded machines live, and the machines a power loss leaves
// are made: in memory where there is /dev/shm, for the next mount flushes
// what it repairs.
fs::path ScratchFolder(const std::string& name) {
  const fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
  return base / ("kade-power-loss-" + std::to_string(::getpid()) + "-" + name);
}

struct KadeRun {
  int status = -1;
  std::string output;
};

KadeRun Kade(const std::string& prefix, const std::vector<std::string>& arguments, const fs::path& scratch) {
  std::string command = "ASAN_OPTIONS=detect_leaks=0 " + prefix + " " + kKade.string();
  for (const std::string& argument : arguments) command += " '" + argument + "'";
  const fs::path output = scratch / "kade-output";
  command += " > '" + output.string() + "' 2>&1 < /dev/null";
  const int status = std::system(command.c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadText(output)};
}

struct Scenario {
  const char* name;
  reliability::Scenario (*machine)();
  const char* script;  // nullptr: a batch run
  bool undo;           // the save is made untraced; the undo of it is recorded
};

const Scenario kScenarios[] = {
    {"interactive save", InteractiveSave, "dialog 200\npress 1\n", false},
    {"batch save with a product (a save before the object tool starts)", BatchSaveWithProduct, nullptr, false},
    {"first save", FirstSave, "dialog 200\npress 1\n", false},
    {"undo of an interactive save", InteractiveSave, "dialog 200\npress 1\n", true},
};

// One scenario's recorded run and what may be left of it.
struct Recording {
  std::string name;
  Tree before;
  std::vector<Call> calls;
  std::shared_ptr<const SaveStates> states;  // none: each file is put in place on its own
  Tree after;
  // Where the run's machine was: the machines a power loss leaves are made
  // there, as a disk would give them back, for the kernel's records name
  // files by their host paths.
  fs::path root;
  std::string problem;  // the recording cannot be used
};

// The calls of a trace, checked against the machine the run left: the
// recording with nothing lost must give it byte for byte.
void ReadCalls(Recording& recording, const std::string& trace, const fs::path& root) {
  std::vector<std::string> unfollowed;
  recording.calls = ReadRecording(trace, root, &unfollowed);
  for (const std::string& call : unfollowed) recording.problem += "a call the recording cannot follow: " + call + "\n";
  recording.after = ReadTree(root);
  recording.root = root;
  const Tree replayed = ImagesAt(recording.before, recording.calls, recording.calls.size()).front().tree;
  for (const auto& [path, entry] : recording.after) {
    auto there = replayed.find(path);
    if (there == replayed.end() || there->second.kind != entry.kind || there->second.bytes != entry.bytes)
      recording.problem += "the recording does not give " + path + " as the run left it\n";
  }
  for (const auto& [path, entry] : replayed)
    if (!recording.after.count(path))
      recording.problem += "the recording gives " + path + ", which the run did not leave\n";
}

Recording Record(const Scenario& scenario, const fs::path& scratch) {
  Recording recording;
  recording.name = scenario.name;
  auto machine = PrepareMachine(scenario.machine(), scratch);
  const std::string root = machine->root().string();
  std::vector<std::string> arguments = {"configure", root};
  if (scenario.script) {
    const fs::path script = scratch / "script";
    std::ofstream(script) << scenario.script;
    arguments.insert(arguments.end(), {"--script", script.string()});
  } else {
    arguments.insert(arguments.end(), {"--mode", "batch"});
  }
  if (scenario.undo) {
    KadeRun save = Kade("", arguments, scratch);
    if (save.status != 0) {
      recording.problem = "the save before the undo ended with " + std::to_string(save.status) + ": " + save.output;
      return recording;
    }
    arguments = {"undo", root};
  }
  const std::string headBefore = ReadHistoryHead(machine->root()).commit;
  recording.before = ReadTree(machine->root());
  const fs::path trace = scratch / "trace";
  KadeRun run =
      Kade(std::string(kStrace) + " " + RecordingOptions() + " -o '" + trace.string() + "'", arguments, scratch);
  if (run.status != 0) {
    recording.problem = "kade ended with " + std::to_string(run.status) + ": " + run.output;
    return recording;
  }
  ReadCalls(recording, ReadText(trace), machine->root());
  recording.states = std::make_shared<SaveStates>(recording.before, headBefore, machine->root());
  recording.problem += recording.states->problem();
  return recording;
}

// The interactive save called in a process of this test's own, without a
// transaction, as a host other than kade may call it: each file goes
// through the kernel's replace step. strace attaches to the process before
// it starts.
Recording RecordWithoutTransaction(const fs::path& scratch) {
  Recording recording;
  recording.name = "interactive save without a transaction (each file by the replace step)";
  reliability::Scenario scenario = InteractiveSave();
  scenario.transaction = false;
  auto machine = PrepareMachine(scenario, scratch);
  recording.before = ReadTree(machine->root());
  int go[2];
  if (::pipe(go) != 0) return recording;
  const pid_t run = ::fork();
  if (run == 0) {
    ::close(go[1]);
    char start = 0;
    if (::read(go[0], &start, 1) != 1) ::_exit(2);
    const RunOutcome outcome = RunScenario(scenario, *machine, FaultPlan{});
    ::_exit(outcome.reported && outcome.result == scenario.result ? 0 : 1);
  }
  ::close(go[0]);
  const fs::path trace = scratch / "trace-in-process";
  std::istringstream options(RecordingOptions());
  std::vector<std::string> words{kStrace};
  for (std::string word; options >> word;) words.push_back(word);
  words.insert(words.end(), {"-o", trace.string(), "-p", std::to_string(run)});
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t tracer = -1;
  const bool spawned = ::posix_spawn(&tracer, kStrace, nullptr, nullptr, argv.data(), environ) == 0;
  // The run starts once strace holds it.
  for (int wait = 0; spawned && wait < 500; ++wait) {
    const std::string status = ReadText("/proc/" + std::to_string(run) + "/status");
    if (status.find("TracerPid:\t0\n") == std::string::npos) break;
    ::usleep(10000);
  }
  [[maybe_unused]] ssize_t started = ::write(go[1], "g", 1);
  ::close(go[1]);
  int status = 0;
  ::waitpid(run, &status, 0);
  if (spawned) ::waitpid(tracer, nullptr, 0);
  if (!spawned || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    recording.problem = "the run without a transaction did not come back as it should";
    return recording;
  }
  ReadCalls(recording, ReadText(trace), machine->root());
  return recording;
}

const std::vector<Recording>& Recordings() {
  static const std::vector<Recording> recordings = [] {
    std::vector<Recording> made;
    const fs::path scratch = ScratchFolder("record");
    fs::create_directories(scratch);
    for (const Scenario& scenario : kScenarios) made.push_back(Record(scenario, scratch));
    made.push_back(RecordWithoutTransaction(scratch));
    fs::remove_all(scratch);
    return made;
  }();
  return recordings;
}

// The next run's mount, in a process of its own: it finishes or drops what
// the lost run left (journal, new files, creation records). After a power
// loss no process of the lost run is alive; where the system lets it, the
// mount runs in a process-id namespace of its own, so that a process that
// took a lost run's number since does not pass for it.
std::string MountInNewProcess(const fs::path& machine) {
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) return "no pipe";
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipeEnds[0]);
    if (::unshare(CLONE_NEWPID) == 0) {
      const pid_t mounter = ::fork();
      if (mounter != 0) {
        int status = 0;
        ::waitpid(mounter, &status, 0);
        ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 2);
      }
    }
    const std::string error = kernel::MountMachine(machine);
    kernel::UnmountMachine();
    if (!error.empty()) [[maybe_unused]]
      auto ignored = ::write(pipeEnds[1], error.data(), error.size());
    ::_exit(error.empty() ? 0 : 1);
  }
  ::close(pipeEnds[1]);
  std::string error;
  char buffer[512];
  for (ssize_t got; (got = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
    error.append(buffer, static_cast<std::size_t>(got));
  ::close(pipeEnds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "the next mount failed: " + error;
  return {};
}

struct SweepFigures {
  unsigned long points = 0;
  unsigned long images = 0;  // machines mounted and checked
  unsigned long faulty = 0;  // of them, ones that broke a rule
  std::vector<std::string> faults;
};

// The machines a power loss may leave at the given crash points, each
// mounted and checked.
SweepFigures Sweep(const Recording& recording, const std::vector<std::size_t>& points) {
  SweepFigures figures;
  const fs::path& image = recording.root;
  for (std::size_t point : points) {
    ++figures.points;
    const std::string where =
        point < recording.calls.size() ? "before " + recording.calls[point].line : "after the last call";
    for (const Image& loss : ImagesAt(recording.before, recording.calls, point)) {
      fs::remove_all(image);
      WriteTree(loss.tree, image);
      ++figures.images;
      std::vector<std::string> faults;
      if (std::string error = MountInNewProcess(image); !error.empty()) faults.push_back(error);
      else if (recording.states)
        faults = recording.states->Check(image);
      else
        faults = CheckEachFileWhole(recording.before, recording.after, image);
      if (faults.empty()) continue;
      ++figures.faulty;
      std::string line = recording.name + ": power lost " + where + " (" + loss.pattern + "):";
      for (const std::string& fault : faults) line += "\n      " + fault;
      figures.faults.push_back(line);
    }
  }
  fs::remove_all(image);
  std::error_code ignored;
  fs::remove(image.parent_path(), ignored);  // when no other machine is left there
  return figures;
}

constexpr int kShards = 8;

class PowerLossSweep : public testing::TestWithParam<int> {};

TEST_P(PowerLossSweep, EveryMachineAPowerLossMayLeaveMountsWhole) {
  if (::access(kStrace, X_OK) != 0) GTEST_SKIP() << "strace is not installed";
  if (::system("git --version > /dev/null 2>&1") != 0)
    GTEST_SKIP() << "git is not installed (the history is read with it)";
  ASSERT_TRUE(fs::exists(kKade)) << kKade;
  const int shard = GetParam();
  std::size_t dealt = 0;
  std::vector<std::string> faults;
  const auto start = std::chrono::steady_clock::now();
  Recordings();
  const auto recorded = std::chrono::steady_clock::now();
  for (const Recording& recording : Recordings()) {
    ASSERT_TRUE(recording.problem.empty()) << recording.name << ": " << recording.problem;
    if (recording.states) {
      ASSERT_GE(recording.states->saves(), 1u) << recording.name;
    }
    const std::vector<std::size_t> all = CrashPoints(recording.calls);
    std::vector<std::size_t> mine;
    for (std::size_t point : all)
      if (static_cast<int>(dealt++ % kShards) == shard) mine.push_back(point);
    SweepFigures figures = Sweep(recording, mine);
    faults.insert(faults.end(), figures.faults.begin(), figures.faults.end());
    std::printf(
        "[ figures  ] power loss, %s, shard %d of %d: %zu calls recorded, %zu crash points in all "
        "(%lu here), %lu machines mounted, %lu broke a rule\n",
        recording.name.c_str(), shard + 1, kShards, recording.calls.size(), all.size(), figures.points, figures.images,
        figures.faulty);
  }
  const auto swept = std::chrono::steady_clock::now();
  std::printf("[ figures  ] power loss, shard %d of %d: %.1f s recording, %.1f s sweeping\n", shard + 1, kShards,
              std::chrono::duration<double>(recorded - start).count(),
              std::chrono::duration<double>(swept - recorded).count());
  std::ostringstream listed;
  for (std::size_t i = 0; i < faults.size() && i < 20; ++i) listed << "\n  " << faults[i];
  EXPECT_TRUE(faults.empty()) << faults.size() << " machines broke a rule:" << listed.str();
}

INSTANTIATE_TEST_SUITE_P(Shards, PowerLossSweep, testing::Range(0, kShards),
                         [](const testing::TestParamInfo<int>& info) {
                           return "Shard" + std::to_string(info.param + 1) + "Of" + std::to_string(kShards);
                         });

// The simulator can fail: the batch save's recording with one flush taken
// out is reported torn.
struct SkippedFlush {
  const char* name;
  // Whether calls[i] is the flush to take out (the first that matches).
  std::function<bool(const std::vector<Call>&, std::size_t)> flush;
  const char* fault;          // what the check reports of some machine
  bool showsAtTheNextRename;  // else at the flush left out
};

void PrintTo(const SkippedFlush& skipped, std::ostream* out) { *out << skipped.name; }

bool IsNewFileOfADriveFile(const std::string& path) {
  const std::string name = path.substr(path.rfind('/') + 1);
  return path.size() > 2 && path[1] == '/' && name[0] == '.' && name.find(".kade-") != std::string::npos;
}

class PowerLossSimulator : public testing::TestWithParam<SkippedFlush> {};

TEST_P(PowerLossSimulator, ASaveWithAFlushLeftOutIsReported) {
  if (::access(kStrace, X_OK) != 0) GTEST_SKIP() << "strace is not installed";
  const Recording& batch = Recordings()[1];
  ASSERT_TRUE(batch.problem.empty()) << batch.problem;
  Recording slipped;
  slipped.name = batch.name;
  slipped.before = batch.before;
  slipped.calls = batch.calls;
  slipped.root = batch.root;
  std::size_t skipped = slipped.calls.size();
  for (std::size_t i = 0; i < slipped.calls.size() && skipped == slipped.calls.size(); ++i)
    if (IsFlush(slipped.calls[i]) && GetParam().flush(slipped.calls, i)) skipped = i;
  ASSERT_LT(skipped, slipped.calls.size()) << "no such flush in the recording";
  slipped.calls.erase(slipped.calls.begin() + static_cast<std::ptrdiff_t>(skipped));
  // The states are those of the real run: the slip changes what a loss
  // leaves, not what a save is.
  slipped.states = batch.states;
  // A few crash points from where the slip shows: the flush left out, or
  // the first rename of a drive file after it.
  std::size_t renamed = skipped;
  while (GetParam().showsAtTheNextRename && renamed < slipped.calls.size() &&
         !(slipped.calls[renamed].step == Step::Rename && slipped.calls[renamed].path[1] == '/'))
    ++renamed;
  std::vector<std::size_t> points;
  for (std::size_t point : CrashPoints(slipped.calls))
    if (point >= renamed && points.size() < 6) points.push_back(point);
  const SweepFigures figures = Sweep(slipped, points);
  bool reported = false;
  for (const std::string& fault : figures.faults)
    reported = reported || fault.find(GetParam().fault) != std::string::npos;
  EXPECT_TRUE(reported) << figures.faulty << " of " << figures.images << " machines broke a rule, none with \""
                        << GetParam().fault << "\"" << (figures.faults.empty() ? "" : ":\n" + figures.faults[0]);
}

INSTANTIATE_TEST_SUITE_P(Slips, PowerLossSimulator,
                         testing::Values(SkippedFlush{"NewFileNotFlushedBeforeItsRename",
                                                      [](const std::vector<Call>& calls, std::size_t i) {
                                                        return IsNewFileOfADriveFile(calls[i].path);
                                                      },
                                                      "empty", true},
                                         SkippedFlush{"FolderNotFlushedAfterTheRenames",
                                                      [](const std::vector<Call>& calls, std::size_t i) {
                                                        // The flush of a drive folder that files were just renamed
                                                        // into.
                                                        if (calls[i].path.size() < 2 || calls[i].path[1] != '/')
                                                          return false;
                                                        for (std::size_t j = i;
                                                             j-- > 0 &&
                                                             (IsFlush(calls[j]) || calls[j].step == Step::Rename);)
                                                          if (calls[j].step == Step::Rename &&
                                                              calls[j].path.rfind(calls[i].path + "/", 0) == 0)
                                                            return true;
                                                        return false;
                                                      },
                                                      "as before the run", false}),
                         [](const testing::TestParamInfo<SkippedFlush>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace reliability::power
