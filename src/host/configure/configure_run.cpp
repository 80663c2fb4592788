#include "host/configure/configure_run.h"

#include <unistd.h>

#include <memory>
#include <ostream>

#include "abi/module_interface.h"
#include "frontends/common/transcript.h"
#include "frontends/script/script.h"
#include "frontends/script/script_frontend.h"
#include "host/configure/desktop_choice.h"
#include "host/configure/error_frontend.h"
#include "host/configure/frontend_modules.h"
#include "host/configure/frontend_table.h"
#include "host/configure/message_record.h"
#include "host/configure/module_library.h"
#include "host/configure/report_beside_terminal.h"
#include "host/configure/run_diagnosis.h"
#include "host/history/history_store.h"
#include "host/image/image_run.h"
#include "host/report/change_diff.h"
#include "host/report/dry_run_report.h"
#include "host/report/file_changes.h"
#include "host/report/run_report.h"
#include "platform/kernel/machine.h"
#include "platform/kernel/transaction.h"
#include "platform/pm/window_system.h"

namespace host {

namespace {

constexpr HAB kAnchorBlock = 1;
// Stored in argument 9 before each call: the module writes only 0 or 1
// there, so this value left in place means it wrote nothing.
constexpr USHORT kNotWritten = 0xFFFF;
// The TCP/IP settings, which a batch run opens on a machine without a
// TCP/IP product.
constexpr ULONG kTcpipSettingsDialog = 300;

// Unmounts the machine and resets the window system however the run ends.
struct MachineSession {
  ~MachineSession() {
    pm::ResetWindowSystem();
    kernel::UnmountMachine();
  }
};

struct FrontEndChoice {
  std::unique_ptr<pm::FrontEnd> frontEnd;
  script::ScriptFrontEnd* scripted = nullptr;  // when it is the script front end
  bool unattended = false;                     // kade's own front end of a run without a user
  std::string error;
};

FrontEndChoice ChooseFrontEnd(const ConfigureOptions& options, frontends::Transcript& transcript, std::ostream& err) {
  FrontEndChoice choice;
  const FrontEndKind asked = options.frontEnd;
  if (options.script && asked != FrontEndKind::Automatic && asked != FrontEndKind::Script) {
    choice.error = "--script plays its steps with the script front end, not another --frontend";
    return choice;
  }
  if (asked == FrontEndKind::Script && !options.script) {
    choice.error = "--frontend script needs --script FILE";
    return choice;
  }
  if (options.script) {
    if (options.record) {
      choice.error = "--record records a session on the terminal or the desktop, not a --script";
      return choice;
    }
    try {
      auto scripted = std::make_unique<script::ScriptFrontEnd>(script::ReadScript(*options.script), transcript);
      choice.scripted = scripted.get();
      choice.frontEnd = std::move(scripted);
    } catch (const std::exception& e) {
      choice.error = e.what();
    }
    return choice;
  }
  frontends::FrontEndOptions shown;
  shown.recordFile = options.record;
  shown.transcript = &transcript;
  if (asked == FrontEndKind::Terminal && !OnTerminal()) {
    choice.error = "--frontend terminal needs standard input and output on a terminal";
    return choice;
  }
  if (asked == FrontEndKind::Terminal) {
    choice.frontEnd = OpenFrontEndModule(FrontEndOf(asked).module, shown, &choice.error);
    if (!choice.frontEnd && choice.error.empty())
      choice.error = "the terminal front end cannot run on this terminal (TERM)";
    if (!choice.error.empty()) return choice;
  } else if (asked == FrontEndKind::Desktop) {
    choice.frontEnd = OpenDesktopFrontEnd(shown, &choice.error);
    if (!choice.frontEnd) return choice;
  } else {
    for (const FrontEndEntry& candidate : FrontEnds()) {
      if (!candidate.automatic || !candidate.automatic() || !FrontEndInstalled(candidate)) continue;
      // The desktop's module (and Qt) is loaded only once something is shown.
      if (candidate.kind == FrontEndKind::Desktop) {
        choice.frontEnd = DeferredDesktopFrontEnd(shown, err);
      } else {
        // A module that is there but cannot be loaded is a broken installation.
        choice.frontEnd = OpenFrontEndModule(candidate.module, shown, &choice.error);
        if (!choice.error.empty()) return choice;
      }
      if (choice.frontEnd) break;
    }
  }
  if (!choice.frontEnd) {
    if (options.record) {
      choice.error = "--record needs a terminal or a display";
      return choice;
    }
    choice.frontEnd = std::make_unique<ErrorFrontEnd>(err, &transcript);
    choice.unattended = true;
  }
  return choice;
}

std::string FrontEndLostMessage(const std::string& why) {
  return "the front end ended: " + why + "; the run was cancelled and nothing was saved";
}

// The arguments of a call as its history entry records them.
std::string RecordedArguments(const ConfigureOptions& options, std::optional<USHORT> mode = std::nullopt) {
  return "install-dir=" + options.installDir + " product-dir=" + options.productDir +
         " netbios=" + std::to_string(options.netbios) + " tcpip=" + std::to_string(options.tcpip) +
         " tcpip-expected=" + std::to_string(options.tcpipExpected) + " item212=" + std::to_string(options.item212) +
         " desktop-owner=" + (options.desktopOwner ? "yes" : "no") +
         " mode=" + std::to_string(mode.value_or(options.mode));
}

// Mounts the machine, makes the calls and reports them; returns kade's exit
// status.
int RunCalls(const ConfigureOptions& options, RunReport& report, std::ostream& out, std::ostream& err) {
  // A run holds the machine's run lock from here to its last commit and
  // history entry; a dry run shares it and writes nothing of the machine.
  kernel::MountOutcome mounted = kernel::MountMachineFor(
      options.machine, options.dryRun ? kernel::MountPurpose::Preview : kernel::MountPurpose::Run);
  if (!mounted.error.empty()) return report.Fail(mounted.busy ? kExitBusy : kExitUsage, mounted.error);
  MachineSession session;
  for (const std::string& refused : mounted.refused) err << "kade: " << refused << "\n";
  if (!options.dryRun) RemoveHistoryLeftovers(options.machine);
  if (kernel::PendingCommitLeft()) err << "kade: a run that died left a commit; any run but a dry run finishes it\n";

  std::unique_ptr<frontends::Transcript> transcript = options.transcript
                                                          ? std::make_unique<frontends::Transcript>(*options.transcript)
                                                          : std::make_unique<frontends::Transcript>();
  if (!transcript->ok()) return report.Fail(kExitUsage, "cannot write the transcript " + options.transcript->string());

  FrontEndChoice choice = ChooseFrontEnd(options, *transcript, err);
  if (!choice.error.empty()) return report.Fail(kExitUsage, choice.error);

  ModuleLibrary module;
  if (std::string problem = module.Load(DefaultModuleFile()); !problem.empty())
    return report.Fail(kExitCannotRun, problem);

  // A folder the module refuses outright has no resources to look for: its
  // one reason comes after the call.
  if (!DirectoryRefused(options)) {
    for (const std::string& line : MissingResourceFiles(options)) err << "kade: " << line << "\n";
  }

  pm::HostFrame frame = pm::CreateHostFrame("kade");
  MessageRecordingFrontEnd recorder(*choice.frontEnd, choice.unattended);
  pm::InstallFrontEnd(&recorder);
  const HWND owner = options.desktopOwner ? NULLHANDLE : frame.frame;

  // Each call is one transaction; a dry run is one transaction over all its
  // calls, so that a resumed call sees what the first one would have written.
  // Each commit that changes a file is an entry of the machine's history,
  // with the call's arguments and, once it has returned, its result.
  std::unique_ptr<HistoryStore> history;
  std::vector<std::string> historyProblems;
  EntryFacts facts{"configure", RecordedArguments(options), std::nullopt};
  kernel::TransactionOptions transaction;
  transaction.dryRun = options.dryRun;
  transaction.assumedProgramResult = options.programResult;
  transaction.recorder = HistoryRecorder(
      options.machine, [&facts] { return facts; }, kernel::CurrentMachine().historyLimit, &history, &historyProblems);
  kernel::TransactionChanges dryRunChanges;
  // A commit that failed fails the run: its files are not what the calls
  // wrote, whatever the calls returned.
  std::string saveError;
  // A front end that lost its display closed the dialogs for the user who
  // was gone: nothing of the run is kept, as if it had never started.
  auto frontEndLost = [&] { return choice.frontEnd->Lost(); };
  auto endTransaction = [&] {
    if (!kernel::TransactionActive()) return;
    if (!frontEndLost().empty()) {
      kernel::AbandonTransaction();
      return;
    }
    kernel::TransactionEnd end = kernel::EndTransaction();
    if (!end.error.empty()) saveError += (saveError.empty() ? "" : "; ") + end.error;
    for (const std::string& problem : historyProblems)
      err << "kade: the save is not in the history: " << problem << "\n";
    historyProblems.clear();
    if (options.dryRun) dryRunChanges = std::move(end.changes);
  };
  if (options.dryRun) kernel::BeginTransaction(transaction);

  DriveFiles filesBefore;
  if (report.WantsDetails() && !options.dryRun) filesBefore = ReadDriveFiles(options.machine);
  // Whatever the end of the calls, the report tells what the run showed and
  // wrote (a dry run: what it would have written). What a call wrote before
  // it was cut off stays written, as it would without transactions.
  auto reportDetails = [&] {
    endTransaction();
    pm::InstallFrontEnd(nullptr);
    if (options.dryRun && !report.WantsDetails()) PrintChanges(dryRunChanges, out);
    if (!report.WantsDetails()) return;
    report.Messages(recorder.messages());
    report.Files(options.dryRun ? DryRunFileChanges(dryRunChanges)
                                : ChangesBetween(filesBefore, ReadDriveFiles(options.machine, &filesBefore)));
  };

  int status = kExitDone;
  try {
    USHORT mode = options.mode;
    for (;;) {
      if (!options.dryRun) kernel::BeginTransaction(transaction);
      facts.result.reset();
      facts.arguments = RecordedArguments(options, mode);
      USHORT touched = kNotWritten;
      const std::size_t shownBefore = recorder.shown();
      USHORT result =
          module.entry()(kAnchorBlock, owner, options.installDir.c_str(), options.productDir.c_str(), options.netbios,
                         options.tcpip, options.tcpipExpected, options.item212, &touched, mode);
      facts.result = result;
      if (!options.dryRun) endTransaction();
      CallOutcome call{mode, result, std::nullopt, std::nullopt,
                       StartUpFailed(mode, result, recorder.shown() != shownBefore)};
      if (touched != kNotWritten) call.touched = touched;
      for (const pm::PostedMessage& posted : pm::TakePostedMessages()) {
        transcript->Post(posted.message, posted.mp1, posted.mp2);
        if (posted.message == module_abi::kHandOffA || posted.message == module_abi::kHandOffB)
          call.handoff = posted.message;
      }
      report.Call(call);
      if (call.startUpFailed) {
        status = report.Fail(MachineHeldByAnotherRun() ? kExitBusy : kExitCannotRun, StartupFailureReason(options));
      }
      if (!call.handoff || options.onHandOff != OnHandOff::Resume || !frontEndLost().empty()) break;
      mode = module_abi::kModeResume;
    }
    // A run the module refused at start-up never reached the script's steps.
    if (choice.scripted && status == kExitDone) choice.scripted->CheckAllStepsTaken();
  } catch (const pm::FrontEndLost& lost) {
    reportDetails();
    return report.Fail(kExitFrontEndLost, FrontEndLostMessage(lost.what()));
  } catch (const NoUser& noUser) {
    reportDetails();
    std::string why = noUser.what();
    if (options.mode == module_abi::kModeBatch && noUser.dialogId() == kTcpipSettingsDialog) {
      why += " (no TCP/IP product is on the machine's PATH, so a batch run opens the TCP/IP settings)";
    }
    return report.Fail(kExitNoUser, why);
  } catch (const pm::RunAborted& aborted) {
    reportDetails();
    if (!saveError.empty()) err << "kade: the changes could not be saved: " << saveError << "\n";
    return report.Fail(kExitScript, aborted.what());
  }
  reportDetails();
  if (std::string lost = frontEndLost(); !lost.empty())
    return report.Fail(kExitFrontEndLost, FrontEndLostMessage(lost));
  if (history) history->DropUnreachable();
  if (!saveError.empty()) return report.Fail(kExitSaveFailed, "the changes could not be saved: " + saveError);
  return status;
}

// Whether the dialogs go to the terminal while standard output goes to a
// file or a pipe: a person at the terminal (standard input), or the terminal
// asked for, and no script.
bool TerminalBesideReport(const ConfigureOptions& options) {
  if (options.script || isatty(STDOUT_FILENO) == 1) return false;
  if (options.frontEnd == FrontEndKind::Terminal) return true;
  const FrontEndEntry& terminal = FrontEndOf(FrontEndKind::Terminal);
  return options.frontEnd == FrontEndKind::Automatic && isatty(STDIN_FILENO) == 1 && FrontEndInstalled(terminal);
}

}  // namespace

int RunConfigure(const ConfigureOptions& options, std::ostream& out, std::ostream& err) {
  std::unique_ptr<ReportBesideTerminal> beside;
  if (TerminalBesideReport(options)) {
    std::string why;
    beside = ReportBesideTerminal::Open(out, &why);
    // Without a terminal the run goes on as one without a user.
    if (!beside && options.frontEnd == FrontEndKind::Terminal) {
      auto report = MakeTextReport(out, err);
      return report->Fail(kExitUsage, "--frontend terminal: " + why);
    }
  }
  std::ostream& reportOut = beside ? beside->report() : out;
  std::unique_ptr<RunReport> report =
      options.json ? MakeJsonReport({"configure", options.machine.string(), options.dryRun}, reportOut, err)
                   : MakeTextReport(reportOut, err);
  auto fail = [&report](int status, const std::string& message) { return report->Fail(status, message); };
  return report->Finish(
      OnMachine(options.machine, options.dryRun, options.drives, report->Said(), fail, [&](const std::filesystem::path& folder) {
        ConfigureOptions onFolder = options;
        onFolder.machine = folder;
        return RunCalls(onFolder, *report, reportOut, report->Said());
      }));
}

}  // namespace host
