/*
 * Plays configuration sessions on temporary machines and compares the files before and after. A
 * plan fixes the start machine and the arguments; RunSession mounts the machine, calls the module
 * through the user's front end, repeats the call after a hand-off and has the outcome checked. The
 * random variants put a user driven by Choices behind that front end, and one of them repeats the
 * session as a dry run to compare the files named with those really changed. Window system, front
 * end and kernel transaction are shared by the whole process, so sessions have to run one after
 * another.
 */
#include "sessions/random_session.h"

#include <unistd.h>

#include <cctype>
#include <fstream>
#include <memory>

#include "abi/module_interface.h"
#include "config/model.h"
#include "dialogs/common/run_context.h"
#include "entry/configuration_run.h"
#include "platform/kernel/transaction.h"
#include "platform/pm/window_system.h"
#include "sessions/session_checks.h"
#include "support/fake_front_ends.h"
#include "support/sample_workspace.h"

namespace sessions {

namespace fs = std::filesystem;

namespace {

constexpr USHORT kNotWritten = 0xFFFF;

// "C:\VORN\BIN\QELCONFG.INI" as the listing of the machine's folder names it.
std::string RelativePath(const std::string& dosPath) {
  // The drive letter becomes the first folder and the colon at index 1 is skipped, so the example
  // gives "C/VORN/BIN/QELCONFG.INI". An empty path gives "C".
  std::string path(1, dosPath.empty() ? 'C' : dosPath[0]);
  for (std::size_t i = 2; i < dosPath.size(); ++i) path += dosPath[i] == '\\' ? '/' : dosPath[i];
  return path;
}
// Ends a session whose every call hands off again, which would otherwise resume without end.
constexpr int kMostCalls = 50;

bool HandedOff() {
  bool handedOff = false;
  for (const pm::PostedMessage& posted : pm::TakePostedMessages())
    handedOff = handedOff || posted.message == 4102 || posted.message == 4144;
  return handedOff;
}

// Machines live in memory where they can: a session's files are small, and
// the flushes of the kernel's replace step cost a disk far more than the run.
std::filesystem::path MachinesFolder() {
  // With an error code a failing look at /dev/shm yields false instead of an exception, and the
  // ordinary temporary folder is used.
  std::error_code error;
  if (std::filesystem::is_directory("/dev/shm", error) && ::access("/dev/shm", W_OK) == 0) return "/dev/shm";
  return std::filesystem::temp_directory_path();
}

}  // namespace

// The order of the draws is part of what a sequence of choices means. The user later draws from
// the same sequence, so an added or moved draw changes the whole session that a given sequence
// produces.
SessionPlan DrawPlan(Choices& choices) {
  SessionPlan plan;
  plan.machine = static_cast<StartMachine>(choices.Pick(kStartMachineCount));
  plan.mode = choices.Pick(8) == 0 ? 1 : 0;
  // Only three values alter the plan; the rest keep its defaults, so the ordinary combination of
  // arguments comes up more often than the special ones.
  switch (choices.Pick(8)) {
    case 0: plan.tcpipExpected = 1; break;
    case 1: plan.netbios = plan.tcpip = 0; break;
    case 2: plan.netbios = 0; break;
    default: break;
  }
  plan.resumeOnHandOff = choices.Pick(4) != 0;
  plan.stepBound = 10 + static_cast<int>(choices.Pick(60));
  return plan;
}

namespace {

// Passes everything on to the user, and notes whether the name resolution
// dialog ended with OK: its files are then written whatever the main dialog does.
class NamesWatch : public kadetest::ForwardingFrontEnd {
 public:
  explicit NamesWatch(pm::FrontEnd& user) : ForwardingFrontEnd(&user) {}
  bool namesConfirmed() const { return namesConfirmed_; }

  void DialogClosed(HWND dialog, ULONG dialogId, ULONG result) override {
    // Once set, the note stays: cancelling the same dialog later does not undo files that an
    // earlier OK has caused to be written.
    if (dialogId == kNameResolutionDialog && result == DID_OK) namesConfirmed_ = true;
    ForwardingFrontEnd::DialogClosed(dialog, dialogId, result);
  }

 private:
  static constexpr ULONG kNameResolutionDialog = 6100;
  bool namesConfirmed_ = false;
};

}  // namespace

SessionOutcome RunSession(const SessionPlan& plan, pm::FrontEnd& user) {
  SessionOutcome outcome;
  kadetest::TempMachine machine(kadetest::kDefaultMachineToml, MachinesFolder());
  Prepare(plan.machine, machine);
  // Listed after Prepare, so that the files of the start machine do not count as changes of the
  // session.
  outcome.before = kadetest::FilesBelow(machine.root());
  machine.Mount();

  // A session stands for one kade process: the module's objects are new, as
  // when it is loaded, and kept over the calls of its resumes.
  auto context = std::make_unique<RunContext>();
  pm::ResetWindowSystem();
  pm::HostFrame host = pm::CreateHostFrame("kade");
  NamesWatch watch(user);
  pm::InstallFrontEnd(&watch);
  USHORT touched = kNotWritten;
  outcome.mode = plan.mode;
  // Each call is one transaction of the kernel, as kade makes it; a dry run
  // is one transaction over all its calls.
  kernel::TransactionOptions transaction;
  transaction.dryRun = plan.dryRun;
  // Does nothing without an open transaction, so it can be called once more after the loop. That
  // call closes the one transaction of a dry run, and also the one that a real run leaves open
  // when RunAborted jumps out of the loop.
  auto endTransaction = [&] {
    if (!kernel::TransactionActive()) return;
    kernel::TransactionEnd end = kernel::EndTransaction();
    if (!end.error.empty()) outcome.problems.push_back("a commit failed: " + end.error);
    for (const kernel::FileChange& change : end.changes.files) outcome.dryRunFiles.insert(RelativePath(change.dosPath));
  };
  if (plan.dryRun) kernel::BeginTransaction(transaction);
  try {
    for (;;) {
      ++outcome.calls;
      if (!plan.dryRun) kernel::BeginTransaction(transaction);
      outcome.result = RunConfiguration(*context, 1, host.frame, "C:\\KADE", "C:\\VORN", plan.netbios, plan.tcpip,
                                        plan.tcpipExpected, 1, &touched, outcome.mode);
      if (!plan.dryRun) endTransaction();
      // HandedOff comes first so that the posted messages are taken after each call, even when the
      // plan does not resume. A hand-off on call 50 ends the session too.
      if (!HandedOff() || !plan.resumeOnHandOff || outcome.calls == kMostCalls) break;
      // Later calls run in resume mode, and the checks below therefore see the mode of the last
      // call, not that of the plan.
      outcome.mode = module_abi::kModeResume;
    }
    outcome.returned = true;
  } catch (const pm::RunAborted& aborted) {
    outcome.problems.push_back(std::string("the run ended: ") + aborted.what());
  }
  // Must come before the second listing, which would otherwise miss what the end of the
  // transaction writes.
  endTransaction();
  // The names were collected for real runs as well, but the field is meant for dry runs only.
  if (!plan.dryRun) outcome.dryRunFiles.clear();
  pm::InstallFrontEnd(nullptr);
  pm::ResetWindowSystem();
  outcome.after = kadetest::FilesBelow(machine.root());
  // A dry run is judged only by leaving the files alone; CheckSession is for runs that may write.
  if (plan.dryRun) {
    if (outcome.after != outcome.before) outcome.problems.push_back("the dry run changed the machine");
    return outcome;
  }

  SessionFacts facts;
  facts.mode = outcome.mode;
  facts.returned = outcome.returned;
  facts.result = outcome.result;
  facts.namesConfirmed = watch.namesConfirmed();
  facts.tcpipProductPath = TcpipProductPath(plan.machine);
  for (std::string& problem : CheckSession(facts, outcome.before, outcome.after, context->model))
    outcome.problems.push_back(std::move(problem));
  return outcome;
}

SessionOutcome RunRandomSession(const SessionPlan& plan, Choices& choices) {
  RandomUser user(choices, plan.stepBound, plan.hardBound);
  SessionOutcome outcome = RunSession(plan, user);
  outcome.steps = user.steps();
  outcome.script = user.script();
  outcome.reached = user.reached();
  // The user's problems go in front of those of the session, so the earliest cause is read first.
  outcome.problems.insert(outcome.problems.begin(), user.problems().begin(), user.problems().end());
  return outcome;
}

// Each call of the factory must return choices that start the same sequence again, or the two runs
// cannot be compared. The plan is handed back for KeepForReplay.
SessionOutcome RunRandomSessionAndDryRun(const std::function<std::unique_ptr<Choices>()>& choices, SessionPlan* plan) {
  std::unique_ptr<Choices> real = choices();
  *plan = DrawPlan(*real);
  SessionOutcome outcome = RunRandomSession(*plan, *real);
  // A real session with problems is reported as it is, without a dry run.
  if (!outcome.problems.empty()) return outcome;

  std::unique_ptr<Choices> again = choices();
  SessionPlan dryPlan = DrawPlan(*again);
  dryPlan.dryRun = true;
  const SessionOutcome dry = RunRandomSession(dryPlan, *again);
  for (const std::string& problem : dry.problems) outcome.problems.push_back("dry run: " + problem);
  // Equal scripts show that both users took the same steps. If they differ, the file lists belong
  // to different sessions and are not compared.
  if (dry.script != outcome.script) {
    outcome.problems.push_back("the dry run went otherwise than the real one");
    return outcome;
  }
  // Collects new and altered files from the later listing, then deleted ones, which only the
  // earlier listing still has.
  std::set<std::string> changed;
  for (const auto& [path, bytes] : outcome.after) {
    auto old = outcome.before.find(path);
    if (old == outcome.before.end() || old->second != bytes) changed.insert(path);
  }
  for (const auto& [path, bytes] : outcome.before)
    if (!outcome.after.count(path)) changed.insert(path);
  // DOS names ignore case, so a name in the listing and the same name in a transaction may differ
  // in spelling and still mean one file.
  auto upper = [](const std::set<std::string>& paths) {
    std::set<std::string> result;
    for (std::string path : paths) {
      for (char& c : path) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      result.insert(path);
    }
    return result;
  };
  if (upper(changed) != upper(dry.dryRunFiles)) {
    std::string real, named;
    for (const std::string& path : changed) real += " " + path;
    for (const std::string& path : dry.dryRunFiles) named += " " + path;
    outcome.problems.push_back("the real session changed" + (real.empty() ? std::string(" nothing") : real) +
                               ", the dry run names" + (named.empty() ? std::string(" nothing") : named));
  }
  return outcome;
}

// Values equal to 1 for netbios and tcpip and 0 for tcpipExpected are left out. A plan with mode 1
// and netbios 0 adds "--mode batch --netbios 0".
std::string KadeCommand(const SessionPlan& plan, const std::string& machine, const std::string& script) {
  std::string command = "kade configure " + machine + " --script " + script;
  if (plan.mode == 1) command += " --mode batch";
  if (plan.netbios != 1) command += " --netbios " + std::to_string(plan.netbios);
  if (plan.tcpip != 1) command += " --tcpip " + std::to_string(plan.tcpip);
  if (plan.tcpipExpected != 0) command += " --tcpip-expected " + std::to_string(plan.tcpipExpected);
  if (plan.resumeOnHandOff) command += " --on-handoff resume";
  return command;
}

void KeepForReplay(const SessionPlan& plan, const SessionOutcome& outcome, const fs::path& folder) {
  // Whatever the folder held is deleted, so nothing from an earlier session mixes with this one.
  fs::remove_all(folder);
  fs::create_directories(folder);
  // Made again rather than written from the listing, so that programs keep
  // their permission to run.
  kadetest::TempMachine machine(kadetest::kDefaultMachineToml, MachinesFolder());
  Prepare(plan.machine, machine);
  fs::copy(machine.root(), folder / "machine", fs::copy_options::recursive);
  // Binary mode keeps the script's bytes unchanged, as a replay needs them.
  std::ofstream(folder / "session.script", std::ios::binary) << outcome.script;
  std::ofstream readme(folder / "README");
  const std::string command = KadeCommand(plan, (folder / "machine").string(), (folder / "session.script").string());
  readme << "start machine: " << NameOf(plan.machine) << "\nreplay: " << command << "\nas a dry run: " << command
         << " --dry-run\n";
  for (const std::string& problem : outcome.problems) readme << "problem: " << problem << "\n";
}

std::map<ULONG, std::set<ULONG>> InputControls() {
  std::map<ULONG, std::set<ULONG>> controls;
  pm::ResourceLoadResult loaded = pm::ReadResourceModule(fs::path(KADE_BUILD_DIR) / "share/FENUMRES.DLL");
  // A module that cannot be loaded gives an empty map, which callers have to tell apart from
  // dialogs without input.
  if (!loaded.module) return controls;
  for (const auto& [id, dialog] : loaded.module->dialogs) {
    // The entry is made before its controls are looked at, so a dialog with only static texts and
    // frames still appears, with an empty set.
    std::set<ULONG>& ids = controls[id];
    for (const pm::ControlTemplate& control : dialog.controls)
      if (control.kind != pm::ControlKind::Static && control.kind != pm::ControlKind::Frame) ids.insert(control.id);
  }
  return controls;
}

}  // namespace sessions
