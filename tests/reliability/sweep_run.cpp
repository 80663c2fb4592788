/*
 * Forks a child for a run, so that the mounted machine, the armed fault and the window system's
 * state end with it. The child sends its findings through a pipe as text lines that start with a
 * keyword, and RunScenario turns them back into a RunOutcome; a keyword added on one side needs
 * its branch on the other. PrepareMachine comes first, and ReadFiles, ReplacementFiles and
 * ReadTrace look at what the run left on disk.
 */
#include "reliability/sweep_run.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "entry/cnfgvorn.h"
#include "platform/kernel/fault_injection.h"
#include "platform/kernel/fault_seam.h"
#include "platform/kernel/transaction.h"
#include "platform/pm/window_system.h"

namespace reliability {

namespace fs = std::filesystem;

namespace {

const fs::path kShare = fs::path(KADE_BUILD_DIR) / "share";

void WriteAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    ssize_t put = ::write(fd, text.data() + done, text.size() - done);
    if (put <= 0) return;
    done += static_cast<std::size_t>(put);
  }
}

std::string ReadAll(int fd) {
  std::string text;
  char buffer[4096];
  for (;;) {
    ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got <= 0) return text;
    text.append(buffer, static_cast<std::size_t>(got));
  }
}

// The child's side: the run and its report, as lines on the pipe.
[[noreturn]] void RunInChild(const Scenario& scenario, kadetest::TempMachine& machine, const FaultPlan& plan,
                             const std::string& traceFile, int report) {
  std::ostringstream out;
  try {
    machine.Mount();
    pm::ResetWindowSystem();
    pm::HostFrame host = pm::CreateHostFrame("Host configuration", 2);
    SweepFrontEnd frontEnd(scenario.actions);
    pm::InstallFrontEnd(&frontEnd);
    if (!traceFile.empty()) {
      ::setenv("KADE_FAULT_TRACE", traceFile.c_str(), 1);
      kernel::faults::detail::ArmFromEnvironment();
    }
    // Mounting and set-up are done by now, so their file calls do not shift the numbers that
    // plan.call refers to.
    kernel::faults::Reset();
    if (plan.kind == FaultKind::Fail) kernel::faults::FailCall(plan.call, plan.error);
    if (plan.kind == FaultKind::Crash) kernel::faults::CrashAtCall(plan.call);
    USHORT touched = 0xBEEF;
    kernel::TransactionOptions transaction;
    // Writes into the report at once, so commits made before an exception are still told; a crash
    // loses them, as the report goes out at the end.
    transaction.recorder = [&out](const kernel::TransactionChanges& changes) {
      out << "commit";
      for (const kernel::FileChange& change : changes.files) out << " " << change.dosPath;
      out << "\n";
      return std::vector<kernel::StagedFile>();
    };
    if (scenario.transaction) kernel::BeginTransaction(transaction);
    USHORT result = CNFGVORN(1, host.frame, scenario.installDir, scenario.productDir, 1, 1, 0, 1,
                             scenario.passTouched ? &touched : nullptr, scenario.mode);
    // The count is read after this, so file calls made while committing are numbered too.
    kernel::TransactionEnd end = kernel::EndTransaction();
    if (!end.error.empty()) out << "failure commit: " << end.error << "\n";
    out << "result " << result << "\ntouched " << touched << "\ncalls " << kernel::faults::FileCallCount() << "\n";
    for (ULONG box : frontEnd.boxes()) out << "box " << box << "\n";
  } catch (const std::exception& error) {
    out << "failure " << error.what() << "\n";
  } catch (...) {
    out << "failure an exception that is no std::exception\n";
  }
  // The _exit below skips static destructors and exit handlers, which the child has copied from
  // the parent and must not run as well.
  WriteAll(report, out.str());
  ::close(report);
  ::_exit(0);
}

}  // namespace

std::unique_ptr<kadetest::TempMachine> PrepareMachine(const Scenario& scenario, const fs::path& parent) {
  auto machine = parent.empty() ? std::make_unique<kadetest::TempMachine>()
                                : std::make_unique<kadetest::TempMachine>(kadetest::kDefaultMachineToml, parent);
  machine->Copy(kShare / "FENUMRES.DLL", "C:\\KADE\\DLL\\FENUMRES.DLL")
      .Copy(kShare / "KADEHELP.HLP", "C:\\KADE\\KADEHELP.HLP");
  // Runs last, so a scenario can replace the files copied above.
  scenario.prepare(*machine);
  return machine;
}

RunOutcome RunScenario(const Scenario& scenario, kadetest::TempMachine& machine, const FaultPlan& plan,
                       const std::string& traceFile) {
  RunOutcome outcome;
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) {
    outcome.failure = "no pipe";
    return outcome;
  }
  pid_t child = ::fork();
  if (child == 0) {
    ::close(pipeEnds[0]);
    RunInChild(scenario, machine, plan, traceFile, pipeEnds[1]);
  }
  ::close(pipeEnds[1]);
  // Reads to the end before waiting: a child with a report larger than the pipe's buffer would
  // block in write while the parent blocked in waitpid. The parent's own write end must be closed
  // first, or the end never comes.
  std::string report = child > 0 ? ReadAll(pipeEnds[0]) : std::string();
  ::close(pipeEnds[0]);
  if (child < 0) {
    outcome.failure = "no child process";
    return outcome;
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // A child that sends its report exits with 0, so 137 marks the armed crash; death by a signal
  // fails WIFEXITED and falls to the status message below.
  outcome.crashed = WIFEXITED(status) && WEXITSTATUS(status) == 137;

  std::istringstream lines(report);
  std::string word;
  while (lines >> word) {
    if (word == "result") {
      lines >> outcome.result;
      outcome.reported = true;
    } else if (word == "touched") {
      lines >> outcome.touched;
    } else if (word == "calls") {
      lines >> outcome.calls;
    } else if (word == "box") {
      ULONG box = 0;
      lines >> box;
      outcome.boxes.push_back(box);
    } else if (word == "commit") {
      // "commit C:\A C:\B" becomes one list of two paths, and a bare "commit" an empty list.
      std::string paths;
      std::getline(lines, paths);
      std::istringstream each(paths);
      outcome.commits.emplace_back();
      for (std::string path; each >> path;) outcome.commits.back().push_back(path);
    } else if (word == "failure") {
      std::getline(lines, outcome.failure);
    }
  }
  // status is the raw wait value, so an exit code of 1 shows as 256 on Linux.
  if (!outcome.crashed && !outcome.reported && outcome.failure.empty())
    outcome.failure = "the run ended with status " + std::to_string(status);
  return outcome;
}

FileStates ReadFiles(const kadetest::TempMachine& machine, const std::vector<std::string>& paths) {
  FileStates states;
  for (const std::string& path : paths) {
    std::error_code error;
    // A folder, or a path that cannot be examined, is recorded like a missing file.
    if (fs::is_regular_file(machine.HostPath(path), error)) states[path] = machine.Read(path);
    else
      states[path] = std::nullopt;
  }
  return states;
}

std::vector<std::string> ReplacementFiles(const kadetest::TempMachine& machine) {
  std::vector<std::string> found;
  std::error_code error;
  for (fs::recursive_directory_iterator it(machine.root(), error), end; !error && it != end; it.increment(error)) {
    std::string name = it->path().filename().string();
    // The leading dot is required: .X.kade-1 matches, X.kade-1 does not.
    if (name.size() > 1 && name[0] == '.' && name.find(".kade-") != std::string::npos)
      found.push_back(it->path().lexically_relative(machine.root()).string());
  }
  return found;
}

std::vector<TracedCall> ReadTrace(const std::string& traceFile) {
  std::vector<TracedCall> calls;
  std::ifstream in(traceFile);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    unsigned long number = 0;
    TracedCall call;
    words >> number >> call.service;
    // The rest of the line keeps its blanks: "7 SERVICE A B" gives the subject "A B" once the
    // separating blank is dropped. The number is not kept, so the index relies on the lines
    // standing in call order.
    std::getline(words, call.subject);
    if (!call.subject.empty() && call.subject[0] == ' ') call.subject.erase(0, 1);
    calls.push_back(call);
  }
  return calls;
}

}  // namespace reliability
