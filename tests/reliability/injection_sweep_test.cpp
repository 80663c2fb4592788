// Fault injection sweeps: each scenario runs once to count its file calls,
// then once failing and once crashing at every call in turn. After each run
// every file the scenario may change holds wholly its old or wholly its new
// content (after a crash: once the next run has mounted the machine, and
// the files of each commit of the clean run all old or all new), no
// new file of the replace step is left behind, and a run that failed
// returned what it returns without the failure and showed only the error
// box that goes with the file that could not be created. A failed read or
// search may make the module decide otherwise (no configuration read, no
// product found); the whole files a clean run writes on a machine that
// looks that way are then accepted too.
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdio>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>

#include "dialogs/tcpip/dialog_ids.h"
#include "entry/entry_ids.h"
#include "platform/kernel/machine.h"
#include "reliability/file_expectations.h"
#include "reliability/sweep_run.h"
#include "reliability/sweep_scenarios.h"

namespace reliability {
namespace {

// The error a failed call reports, as the system would for that service.
USHORT ErrorFor(const std::string& service) {
  if (service == "DosOpen") return ERROR_ACCESS_DENIED;
  if (service == "DosRead" || service == "DosQFileInfo") return ERROR_READ_FAULT;
  if (service == "DosWrite" || service == "DosNewSize" || service == "DosCopy") return ERROR_DISK_FULL;
  if (service == "DosQPathInfo") return ERROR_PATH_NOT_FOUND;
  if (service == "DosSearchPath") return ERROR_FILE_NOT_FOUND;
  return ERROR_WRITE_FAULT;
}

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Whether call index is part of the resolver file's load: its open (with
// the open that found no file and the one that then created it), and the
// size query and read on its handle before the first write.
bool LoadsResolver(const std::vector<TracedCall>& trace, std::size_t index) {
  const auto opensResolver = [&](std::size_t i) {
    return trace[i].service == "DosOpen" && EndsWith(trace[i].subject, "\\VORN\\ETC\\RESOLV");
  };
  const auto reads = [&](std::size_t i) { return trace[i].service == "DosQFileInfo" || trace[i].service == "DosRead"; };
  for (std::size_t open = 0; open + 1 < trace.size(); ++open) {
    if (!opensResolver(open) || !reads(open + 1)) continue;
    const std::size_t first = open > 0 && opensResolver(open - 1) ? open - 1 : open;
    if (index >= first && index <= open) return true;
    for (std::size_t i = open + 1; i < trace.size() && reads(i); ++i) {
      if (i == index && trace[i].subject == trace[open + 1].subject) return true;
    }
    return false;
  }
  return false;
}

// The error box that a failure of this call must show: the creation of the
// configuration file or of one of the two command files failed, or the
// resolver file could not be loaded for names confirmed with values.
std::multiset<ULONG> BoxesFor(const std::vector<TracedCall>& trace, std::size_t index, const Scenario& scenario) {
  const TracedCall& call = trace[index];
  std::multiset<ULONG> boxes;
  if (scenario.resolverLoadBox != 0 && LoadsResolver(trace, index)) boxes.insert(scenario.resolverLoadBox);
  if (call.service != "DosOpen") return boxes;
  // The writer's open is the one that a write follows; the reader's is not.
  bool writes = index + 1 < trace.size() && trace[index + 1].service == "DosWrite";
  if (EndsWith(call.subject, "\\BIN\\QELCONFG.INI") && writes) boxes.insert(entry_ids::kTextConfigFileFailed);
  if (EndsWith(call.subject, "\\VORN\\BIN\\SETUP.CMD")) boxes.insert(entry_ids::kTextInterfaceSetupFailed);
  if (EndsWith(call.subject, "\\VORN\\BIN\\QELSTART.CMD")) boxes.insert(entry_ids::kTextControlStartupFailed);
  return boxes;
}

struct SweepFigures {
  unsigned long points = 0;
  unsigned long runs = 0;
  unsigned long lostOrTorn = 0;
  unsigned long cutInTwo = 0;  // commits found partly old, partly new
  unsigned long empty = 0;     // files left empty
};

class Sweep {
 public:
  explicit Sweep(const Scenario& scenario) : scenario_(scenario), files_(scenario_) {
    traceFile_ =
        (std::filesystem::temp_directory_path() / ("kade-sweep-trace-" + std::to_string(::getpid()) + ".txt")).string();
  }
  ~Sweep() { std::remove(traceFile_.c_str()); }

  // The clean run: old and new contents, the calls, what it returned.
  void Count() {
    auto machine = PrepareMachine(scenario_);
    files_.RecordOld(*machine);
    old_ = ReadFiles(*machine, scenario_.watched);
    std::remove(traceFile_.c_str());
    const FileStates before = ReadFiles(*machine, scenario_.watched);
    RunOutcome clean = RunScenario(scenario_, *machine, {}, traceFile_);
    ASSERT_TRUE(clean.reported) << clean.failure;
    ASSERT_EQ(clean.result, scenario_.result);
    ASSERT_TRUE(clean.boxes.empty()) << "the clean run showed box " << clean.boxes.front();
    ASSERT_TRUE(ReplacementFiles(*machine).empty());
    files_.RecordNew(*machine);
    // A run that changes nothing (a cancelled name resolution on a machine
    // without a resolver file) has nothing to commit.
    if (ReadFiles(*machine, scenario_.watched) != before) {
      ASSERT_FALSE(clean.commits.empty()) << "the clean run changed files and committed nothing";
    }
    files_.RecordCommits(clean.commits);
    commits_ = clean.commits.size();
    trace_ = ReadTrace(traceFile_);
    ASSERT_EQ(trace_.size(), clean.calls);
    ASSERT_GT(clean.calls, 0u);
    std::string problem;
    ASSERT_TRUE(files_.RecordVariants(&problem)) << problem;
  }

  unsigned long calls() const { return trace_.size(); }
  std::size_t commits() const { return commits_; }

  // Fails, then crashes, at call number (from 1).
  void At(unsigned long number) {
    const TracedCall& call = trace_[number - 1];
    std::string where = "call " + std::to_string(number) + " " + call.service + " " + call.subject;
    ++figures_.points;

    auto failed = PrepareMachine(scenario_);
    RunOutcome outcome = RunScenario(scenario_, *failed, {FaultKind::Fail, number, ErrorFor(call.service)});
    ++figures_.runs;
    if (!outcome.reported) {
      Problem("failing " + where + ": " + outcome.failure);
    } else {
      if (outcome.result != scenario_.result)
        Problem("failing " + where + ": returned " + std::to_string(outcome.result));
      std::multiset<ULONG> shown(outcome.boxes.begin(), outcome.boxes.end());
      if (shown != BoxesFor(trace_, number - 1, scenario_)) Problem("failing " + where + ": boxes " + Boxes(outcome));
    }
    CheckFiles(*failed, "failing " + where, true, call.service == "DosDelete" ? call.subject : "");
    for (const std::string& stray : ReplacementFiles(*failed)) Problem("failing " + where + ": left " + stray);

    auto crashed = PrepareMachine(scenario_);
    outcome = RunScenario(scenario_, *crashed, {FaultKind::Crash, number, 0});
    ++figures_.runs;
    if (!outcome.crashed) Problem("crashing " + where + ": the run did not end there (" + outcome.failure + ")");
    // The next run's mount clears what the crash left: new files of the
    // replace step, and files created but never filled.
    crashed->Mount();
    kernel::UnmountMachine();
    CheckFiles(*crashed, "crashing " + where, false);
    for (const std::string& problem : files_.CheckCommits(*crashed)) {
      ++figures_.cutInTwo;
      Problem("crashing " + where + ": " + problem);
    }
    for (const std::string& stray : ReplacementFiles(*crashed))
      Problem("crashing " + where + ": left " + stray + " after the next mount");
  }

  // A full disk at call number, a write: the run goes on as the module
  // decides, and neither it nor the next run (with room again) leaves an
  // empty file or a torn one. Returns false when the call is no write.
  bool FullDiskAt(unsigned long number) {
    const TracedCall& call = trace_[number - 1];
    if (call.service != "DosWrite" && call.service != "DosNewSize" && call.service != "DosCopy" &&
        call.service != "DosClose")
      return false;
    std::string where = "disk full at call " + std::to_string(number) + " " + call.service + " " + call.subject;
    ++figures_.points;
    auto machine = PrepareMachine(scenario_);
    RunOutcome outcome = RunScenario(scenario_, *machine, {FaultKind::Fail, number, ERROR_DISK_FULL});
    ++figures_.runs;
    if (!outcome.reported) Problem(where + ": " + outcome.failure);
    CheckFiles(*machine, where, true);
    CheckNotEmpty(*machine, where);
    RunOutcome next = RunScenario(scenario_, *machine, {});
    ++figures_.runs;
    if (!next.reported) Problem(where + ", the next run: " + next.failure);
    CheckNotEmpty(*machine, where + ", after the next run");
    for (const std::string& stray : ReplacementFiles(*machine)) Problem(where + ": left " + stray);
    return true;
  }

  const SweepFigures& figures() const { return figures_; }
  const std::vector<std::string>& problems() const { return problems_; }

 private:
  void CheckFiles(const kadetest::TempMachine& machine, const std::string& where, bool failed,
                  const std::string& failedDelete = {}) {
    for (const std::string& problem : files_.Check(machine, failed, failedDelete)) {
      ++figures_.lostOrTorn;
      Problem(where + ": " + problem);
    }
  }

  // A file that is empty although the clean run leaves it with content and
  // it had some before (or did not exist).
  void CheckNotEmpty(const kadetest::TempMachine& machine, const std::string& where) {
    for (const auto& [path, content] : ReadFiles(machine, scenario_.watched)) {
      if (!content || !content->empty()) continue;
      const auto& before = old_.at(path);
      const auto& after = new_.at(path);
      if ((before && before->empty()) || (after && after->empty())) continue;
      ++figures_.empty;
      Problem(where + ": " + path + " is empty");
    }
  }

  static std::string Boxes(const RunOutcome& outcome) {
    std::string list;
    for (ULONG box : outcome.boxes) list += std::to_string(box) + " ";
    return list.empty() ? "none" : list;
  }

  void Problem(const std::string& what) { problems_.push_back(what); }

  Scenario scenario_;
  std::string traceFile_;
  FileExpectations files_;
  std::vector<TracedCall> trace_;
  std::size_t commits_ = 0;
  FileStates old_, new_;
  SweepFigures figures_;
  std::vector<std::string> problems_;
};

class InjectionSweep : public testing::TestWithParam<ScenarioParam> {};

TEST_P(InjectionSweep, EveryCallFailedAndCrashedLeavesFilesWholeAndReportsWhatItShould) {
  const Scenario scenario = GetParam().make();
  Sweep sweep(scenario);
  ASSERT_NO_FATAL_FAILURE(sweep.Count());
  for (unsigned long call = 1; call <= sweep.calls(); ++call) sweep.At(call);
  std::ostringstream problems;
  for (const std::string& problem : sweep.problems()) problems << "\n  " << problem;
  EXPECT_TRUE(sweep.problems().empty()) << sweep.problems().size() << " problems:" << problems.str();
  const SweepFigures& figures = sweep.figures();
  std::printf(
      "[ figures  ] %s: %lu injection points, %lu runs, %zu commits, %lu files lost or torn, "
      "%lu commits cut in two\n",
      scenario.name, figures.points, figures.runs, sweep.commits(), figures.lostOrTorn, figures.cutInTwo);
}

class FullDiskSweep : public testing::TestWithParam<ScenarioParam> {};

TEST_P(FullDiskSweep, EveryWriteOnAFullDiskLeavesNoEmptyFileAlsoAfterTheNextRun) {
  const Scenario scenario = GetParam().make();
  Sweep sweep(scenario);
  ASSERT_NO_FATAL_FAILURE(sweep.Count());
  unsigned long writes = 0;
  for (unsigned long call = 1; call <= sweep.calls(); ++call) writes += sweep.FullDiskAt(call) ? 1 : 0;
  EXPECT_GT(writes, 0u);
  std::ostringstream problems;
  for (const std::string& problem : sweep.problems()) problems << "\n  " << problem;
  EXPECT_TRUE(sweep.problems().empty()) << sweep.problems().size() << " problems:" << problems.str();
  const SweepFigures& figures = sweep.figures();
  std::printf("[ figures  ] %s, full disk: %lu writes failed, %lu runs, %lu files lost or torn, %lu left empty\n",
              scenario.name, figures.points, figures.runs, figures.lostOrTorn, figures.empty);
}

std::string ParamName(const testing::TestParamInfo<ScenarioParam>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(
    Scenarios, InjectionSweep,
    testing::Values(ScenarioParam{"InteractiveSave", &InteractiveSave},
                    ScenarioParam{"BatchSaveWithProduct", &BatchSaveWithProduct},
                    ScenarioParam{"BatchSaveWithProductNoObjectTool", &BatchSaveWithProductNoObjectTool},
                    ScenarioParam{"NameResolutionWrite", &NameResolutionWrite}, ScenarioParam{"FirstSave", &FirstSave},
                    ScenarioParam{"NameResolutionNewResolver", &NameResolutionNewResolver},
                    ScenarioParam{"NameResolutionCancelled", &NameResolutionCancelled},
                    ScenarioParam{"NameResolutionCleared", &NameResolutionCleared}),
    ParamName);

INSTANTIATE_TEST_SUITE_P(Scenarios, FullDiskSweep,
                         testing::Values(ScenarioParam{"InteractiveSave", &InteractiveSave},
                                         ScenarioParam{"BatchSaveWithProduct", &BatchSaveWithProduct},
                                         ScenarioParam{"FirstSave", &FirstSave},
                                         ScenarioParam{"NameResolutionNewResolver", &NameResolutionNewResolver}),
                         ParamName);

}  // namespace
}  // namespace reliability
