#include "sessions/random_session.h"

#include <unistd.h>

#include <fstream>

#include "config/model.h"
#include "entry/cnfgvorn.h"
#include "platform/pm/window_system.h"
#include "sessions/session_checks.h"
#include "support/sample_workspace.h"

namespace sessions {

namespace fs = std::filesystem;

namespace {

constexpr USHORT kNotWritten = 0xFFFF;
constexpr USHORT kResumeMode = 2;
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
  std::error_code error;
  if (std::filesystem::is_directory("/dev/shm", error) && ::access("/dev/shm", W_OK) == 0) return "/dev/shm";
  return std::filesystem::temp_directory_path();
}

}  // namespace

SessionPlan DrawPlan(Choices& choices) {
  SessionPlan plan;
  plan.machine = static_cast<StartMachine>(choices.Pick(kStartMachineCount));
  plan.mode = choices.Pick(8) == 0 ? 1 : 0;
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
class NamesWatch : public pm::FrontEnd {
 public:
  explicit NamesWatch(pm::FrontEnd& user) : user_(user) {}
  bool namesConfirmed() const { return namesConfirmed_; }

  void DialogOpened(HWND dialog, ULONG dialogId) override { user_.DialogOpened(dialog, dialogId); }
  void DialogClosed(HWND dialog, ULONG dialogId, ULONG result) override {
    if (dialogId == kNameResolutionDialog && result == DID_OK) namesConfirmed_ = true;
    user_.DialogClosed(dialog, dialogId, result);
  }
  pm::UserEvent NextEvent(HWND dialog, ULONG dialogId) override { return user_.NextEvent(dialog, dialogId); }
  void EventRefused(const pm::UserEvent& event, HWND dialog, ULONG dialogId, const std::string& reason) override {
    user_.EventRefused(event, dialog, dialogId, reason);
  }
  ULONG ShowMessageBox(const pm::MessageBoxRequest& request) override { return user_.ShowMessageBox(request); }
  void ShowHelpPanel(const pm::HelpPanelRequest& request) override { user_.ShowHelpPanel(request); }

 private:
  static constexpr ULONG kNameResolutionDialog = 6100;
  pm::FrontEnd& user_;
  bool namesConfirmed_ = false;
};

}  // namespace

SessionOutcome RunSession(const SessionPlan& plan, pm::FrontEnd& user) {
  SessionOutcome outcome;
  kadetest::TempMachine machine(kadetest::kDefaultMachineToml, MachinesFolder());
  Prepare(plan.machine, machine);
  outcome.before = kadetest::FilesBelow(machine.root());
  machine.Mount();

  pm::ResetWindowSystem();
  pm::HostFrame host = pm::CreateHostFrame("kade");
  NamesWatch watch(user);
  pm::InstallFrontEnd(&watch);
  USHORT touched = kNotWritten;
  outcome.mode = plan.mode;
  try {
    for (;;) {
      ++outcome.calls;
      outcome.result = CNFGVORN(1, host.frame, "C:\\KADE", "C:\\VORN", plan.netbios, plan.tcpip,
                                plan.tcpipExpected, 1, &touched, outcome.mode);
      if (!HandedOff() || !plan.resumeOnHandOff || outcome.calls == kMostCalls) break;
      outcome.mode = kResumeMode;
    }
    outcome.returned = true;
  } catch (const pm::RunAborted& aborted) {
    outcome.problems.push_back(std::string("the run ended: ") + aborted.what());
  }
  pm::InstallFrontEnd(nullptr);
  pm::ResetWindowSystem();

  SessionFacts facts;
  facts.mode = outcome.mode;
  facts.returned = outcome.returned;
  facts.result = outcome.result;
  facts.namesConfirmed = watch.namesConfirmed();
  facts.tcpipProductPath = TcpipProductPath(plan.machine);
  outcome.after = kadetest::FilesBelow(machine.root());
  for (std::string& problem : CheckSession(facts, outcome.before, outcome.after, Model()))
    outcome.problems.push_back(std::move(problem));
  return outcome;
}

SessionOutcome RunRandomSession(const SessionPlan& plan, Choices& choices) {
  RandomUser user(choices, plan.stepBound, plan.hardBound);
  SessionOutcome outcome = RunSession(plan, user);
  outcome.steps = user.steps();
  outcome.script = user.script();
  outcome.reached = user.reached();
  outcome.problems.insert(outcome.problems.begin(), user.problems().begin(), user.problems().end());
  return outcome;
}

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
  fs::remove_all(folder);
  fs::create_directories(folder);
  // Made again rather than written from the listing, so that programs keep
  // their permission to run.
  kadetest::TempMachine machine(kadetest::kDefaultMachineToml, MachinesFolder());
  Prepare(plan.machine, machine);
  fs::copy(machine.root(), folder / "machine", fs::copy_options::recursive);
  std::ofstream(folder / "session.script", std::ios::binary) << outcome.script;
  std::ofstream readme(folder / "README");
  readme << "start machine: " << NameOf(plan.machine) << "\nreplay: "
         << KadeCommand(plan, (folder / "machine").string(), (folder / "session.script").string()) << "\n";
  for (const std::string& problem : outcome.problems) readme << "problem: " << problem << "\n";
}

std::map<ULONG, std::set<ULONG>> InputControls() {
  std::map<ULONG, std::set<ULONG>> controls;
  pm::ResourceLoadResult loaded = pm::ReadResourceModule(fs::path(KADE_BUILD_DIR) / "share/FENUMRES.DLL");
  if (!loaded.module) return controls;
  for (const auto& [id, dialog] : loaded.module->dialogs) {
    std::set<ULONG>& ids = controls[id];
    for (const pm::ControlTemplate& control : dialog.controls)
      if (control.kind != pm::ControlKind::Static && control.kind != pm::ControlKind::Frame) ids.insert(control.id);
  }
  return controls;
}

}  // namespace sessions
