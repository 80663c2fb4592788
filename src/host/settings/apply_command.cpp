/*
 * Brings a machine to the state a settings document describes, by playing a dialog session through
 * the module. RunApply hands the machine's folder to ApplyOnFolder, which mounts it, reads the
 * document and the current settings, and stops early when the two already agree. Otherwise
 * PlaySession plays the session as a dry run, and then a second time for real unless only a plan
 * or a dry run was asked for. ApplyReport collects what the stages find, and its methods give the
 * exit status for each way out.
 */
#include "host/settings/apply_command.h"

#include "host/image/image_run.h"

#include <memory>
#include <ostream>

#include <nlohmann/json.hpp>

#include "abi/module_interface.h"
#include "host/commands/command_help.h"
#include "host/commands/exit_status.h"
#include "host/configure/module_library.h"
#include "host/configure/run_diagnosis.h"
#include "host/history/history_store.h"
#include "host/report/change_diff.h"
#include "host/report/code_page_text.h"
#include "host/report/dry_run_report.h"
#include "host/report/json_fields.h"
#include "host/settings/apply_frontend.h"
#include "host/settings/machine_settings.h"
#include "host/settings/settings_changes.h"
#include "host/settings/settings_document.h"
#include "platform/kernel/machine.h"
#include "platform/kernel/transaction.h"
#include "platform/pm/window_system.h"

namespace host::settings {

namespace {

constexpr HAB kAnchorBlock = 1;

// There is no default case, so that a compiler can warn about an enumerator without a word;
// Changed leaves the switch for the last return.
const char* ActionWord(kernel::ChangeAction action) {
  switch (action) {
    case kernel::ChangeAction::Created: return "created";
    case kernel::ChangeAction::Deleted: return "deleted";
    case kernel::ChangeAction::Changed: break;
  }
  return "changed";
}

// What a transaction changed that a person would see: bytes or permissions.
std::vector<kernel::FileChange> ChangedFiles(const kernel::TransactionChanges& changes) {
  std::vector<kernel::FileChange> changed;
  // A file that was written again with the same bytes and the same mode drops out here.
  for (const kernel::FileChange& f : changes.files)
    if (f.oldBytes != f.newBytes || f.oldMode != f.newMode) changed.push_back(f);
  return changed;
}

// What one played session came to. An error, a refusal or an entry in notKept means that the
// transaction was abandoned, and then changes and commitError stay empty. The script is there for
// a refused session too, up to the step where it stopped.
struct SessionOutcome {
  std::string error;  // the module could not be used: exit status in errorStatus
  int errorStatus = kExitCannotRun;
  std::optional<Refusal> refusal;  // the module refused a value, or the dialogs do not offer a step
  // Wishes of the document that still differed when the settings were read back after the session.
  std::vector<SettingChange> notKept;
  std::string script;
  kernel::TransactionChanges changes;
  std::string commitError;
};

// Makes the one-line text for the history entry. The fields are written out by hand, so a new
// option shows up in the history only once it is added here.
std::string RecordedArguments(const ConfigureOptions& o, const std::string& settingsFile) {
  return "settings=" + settingsFile + " install-dir=" + o.installDir + " product-dir=" + o.productDir +
         " netbios=" + std::to_string(o.netbios) + " tcpip=" + std::to_string(o.tcpip) +
         " tcpip-expected=" + std::to_string(o.tcpipExpected) + " item212=" + std::to_string(o.item212) +
         " mode=" + std::to_string(o.mode);
}

// One call of the module with the apply front end, in one transaction: given
// up when the session was refused or did not keep the settings, so that
// nothing of it is written; committed (or, in a dry run, reported) otherwise.
SessionOutcome PlaySession(const ApplyOptions& options, const Settings& desired, const Settings& current, bool dryRun,
                           kernel::CommitRecorder recorder, EntryFacts* facts = nullptr) {
  const ConfigureOptions& o = options.configure;
  SessionOutcome outcome;
  ModuleLibrary module;
  // This return comes before a front end is installed or a transaction begun, so there is nothing
  // to undo.
  if (std::string problem = module.Load(DefaultModuleFile()); !problem.empty()) {
    outcome.error = problem;
    return outcome;
  }
  pm::HostFrame frame = pm::CreateHostFrame("kade");
  ApplyFrontEnd frontEnd(desired, current);
  // The front end is a local object and the window system gets a pointer to it, so the pointer has
  // to be taken back before this function returns.
  pm::InstallFrontEnd(&frontEnd);
  kernel::TransactionOptions transaction;
  transaction.dryRun = dryRun;
  transaction.assumedProgramResult = o.programResult;
  transaction.recorder = std::move(recorder);
  // Must come before the module is called, so that what the session writes stays pending until its
  // outcome is known.
  kernel::BeginTransaction(transaction);
  bool shown = false;
  try {
    USHORT touched = 0;
    const USHORT result =
        module.entry()(kAnchorBlock, o.desktopOwner ? NULLHANDLE : frame.frame, o.installDir.c_str(),
                       o.productDir.c_str(), o.netbios, o.tcpip, o.tcpipExpected, o.item212, &touched, o.mode);
    // Filled in before the transaction ends: the function that ApplyOnFolder gives the recorder
    // reads these facts by reference, so an entry made at the commit can carry the result.
    if (facts) facts->result = result;
    // An empty script means that no dialog was given a step and no message box was answered;
    // StartUpFailed weighs this together with the result.
    shown = !frontEnd.script().empty();
    if (StartUpFailed(o.mode, result, shown)) {
      outcome.error = StartupFailureReason(o);
      outcome.errorStatus = MachineHeldByAnotherRun() ? kExitBusy : kExitCannotRun;
    }
  } catch (const pm::RunAborted& aborted) {
    // An abort raised by the front end has left its refusal there. For one raised elsewhere the
    // exception's text has to do, with no message id and dialog 0.
    outcome.refusal = frontEnd.refusal().value_or(Refusal{std::nullopt, aborted.what(), 0});
  }
  pm::InstallFrontEnd(nullptr);
  outcome.script = frontEnd.script();
  if (!outcome.refusal && outcome.error.empty()) {
    // What the session leaves, read as the next run would read it.
    MachineSettings after = ReadMachineSettings(o.productDir);
    // The read above takes place while the transaction is still open, so it sees what the session
    // wrote before anything is committed. If the document wants an MTU of 1500 and the machine now
    // holds 1492, one change is left over, and that alone makes the code below abandon the
    // session.
    outcome.notKept = ChangesFor(desired, after.settings);
  }
  if (outcome.refusal || !outcome.error.empty() || !outcome.notKept.empty()) {
    kernel::AbandonTransaction();
  } else {
    kernel::TransactionEnd end = kernel::EndTransaction();
    outcome.changes = std::move(end.changes);
    outcome.commitError = end.error;
  }
  // A real apply plays two sessions in one process, so each leaves the window system reset for the
  // next, also after a refusal.
  pm::ResetWindowSystem();
  return outcome;
}

// The report of `apply --json`, in the layout of kade's other reports (one
// line; README "Settings").
class ApplyReport {
 public:
  // Only references are kept: the options and both streams must outlive the report.
  ApplyReport(const ApplyOptions& options, std::ostream& out, std::ostream& err)
      : options_(options), out_(out), err_(err) {}

  int Fail(int status, const std::string& what) {
    err_ << "kade: " << what << "\n";
    error_ = {{"message", what}};
    return Finish(status);
  }
  // The lines go out as they are, without the "kade: " prefix. The JSON report carries them one by
  // one in "errors", and "error" only says that there are some.
  int Errors(const std::vector<std::string>& errors) {
    for (const std::string& e : errors) err_ << e << "\n";
    errors_ = errors;
    error_ = {{"message", "the settings document has errors"}};
    return Finish(kExitUsage);
  }
  int Refused(const Refusal& refusal) {
    // The text comes in the machine's code page and is converted once, for standard error and JSON
    // alike. With id 57 and the text "Bad address" it is said as "message 57: Bad address";
    // without an id the text stands alone and text_id is null.
    const std::string text = MachineTextToUtf8(refusal.text);
    const std::string said = refusal.textId ? "message " + std::to_string(*refusal.textId) + ": " + text : text;
    err_ << "kade: " << said << "\n";
    err_ << "kade: nothing was changed\n";
    refused_ = {{"dialog", refusal.dialogId},
                {"text_id", refusal.textId ? Json(*refusal.textId) : Json(nullptr)},
                {"text", text}};
    error_ = {{"message", said}};
    return Finish(kExitValueRefused);
  }
  int NotKept(const std::vector<SettingChange>& notKept) {
    std::string said;
    for (const SettingChange& c : notKept) {
      const std::string line = "the module does not keep " + c.key + " = " + c.desired + " on this machine (it holds " +
                               c.current + " after the session)";
      err_ << "kade: " << line << "\n";
      // "error" holds a single message, so the lines are joined with "; " there, while "not_kept"
      // lists them key by key.
      said += (said.empty() ? "" : "; ") + line;
      notKept_.push_back({{"key", c.key}, {"holds", c.current}, {"desired", c.desired}});
    }
    err_ << "kade: nothing was changed\n";
    error_ = {{"message", said}};
    return Finish(kExitValueRefused);
  }
  void Changes(const std::vector<SettingChange>& changes) {
    for (const SettingChange& c : changes)
      changes_.push_back({{"key", c.key}, {"current", c.current}, {"desired", c.desired}});
  }
  void Plan(const std::string& script) { plan_ = script; }
  // The files whose bytes or permissions changed, as kade's other reports
  // give them (bytes before and after; the diff in a dry run).
  void Files(const std::vector<kernel::FileChange>& changed) {
    for (const FileChange& f : ReportedFileChanges(changed, options_.configure.dryRun || options_.plan))
      files_.push_back(FileEntryJson(f));
  }
  // The other outcomes end here as well. Fields that no stage has set keep their null or empty
  // array, so the JSON object has the same fields whatever the exit status.
  int Finish(int status) {
    if (!options_.configure.json) return status;
    // "changed" is derived from the listed files, so in a plan or a dry run it tells what a real
    // run would change.
    const Json report = {{"kade", kJsonLayoutVersion},
                         {"version", KadeVersion()},
                         {"command", "apply"},
                         {"machine", options_.configure.machine.string()},
                         {"settings", options_.settingsFile},
                         {"dry_run", options_.configure.dryRun || options_.plan},
                         {"exit_status", status},
                         {"changes", changes_},
                         {"plan", plan_},
                         {"files", files_},
                         {"changed", !files_.empty()},
                         {"errors", errors_},
                         {"refused", refused_},
                         {"not_kept", notKept_},
                         {"error", error_}};
    PrintJsonLine(report, out_);
    return status;
  }
  bool json() const { return options_.configure.json; }

 private:
  const ApplyOptions& options_;
  std::ostream& out_;
  std::ostream& err_;
  Json changes_ = Json::array();
  // Stays null when the run ends before a session is tried, which differs from the empty string of
  // a session without steps.
  Json plan_ = nullptr;
  Json files_ = Json::array();
  Json errors_ = Json::array();
  Json refused_ = nullptr;
  Json notKept_ = Json::array();
  Json error_ = nullptr;
};

// Lets each early return of ApplyOnFolder after a successful mount unmount the machine without
// saying so.
struct Unmount {
  ~Unmount() { kernel::UnmountMachine(); }
};

}  // namespace

// Sorts out apply's own arguments and passes the rest to ParseCommandLine as a configure command,
// so that both commands share one set of option rules. On failure it returns nothing and *error
// says why; error must not be null.
std::optional<ApplyOptions> ParseApplyCommand(const std::vector<std::string>& arguments, std::string* error) {
  ApplyOptions options;
  std::vector<std::string> configure = {"configure"};
  std::vector<std::string> positional;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& a = arguments[i];
    if (a == "--plan") {
      options.plan = true;
    } else if (a == "--script" || a == "--record" || a == "--frontend" || a.rfind("--script=", 0) == 0 ||
               a.rfind("--record=", 0) == 0 || a.rfind("--frontend=", 0) == 0) {
      *error = "apply answers the dialogs itself: " + a.substr(0, a.find('=')) + " is for configure";
      return std::nullopt;
    } else if (a.rfind("-", 0) == 0) {
      // The value moves along with its option so that it is not counted as positional: in "--name
      // 2 M S" only M and S are. A new option that takes no value has to join the list of flags
      // below, or it would swallow the argument after it.
      configure.push_back(a);
      // Options with a value take the next argument unless written NAME=VALUE.
      if (a.find('=') == std::string::npos && a != "--json" && a != "--dry-run" && a != "--desktop-owner" &&
          i + 1 < arguments.size())
        configure.push_back(arguments[++i]);
    } else {
      positional.push_back(a);
    }
  }
  if (positional.size() != 2) {
    *error = "apply needs a MACHINE and a SETTINGS document";
    return std::nullopt;
  }
  // The machine goes right behind the command word: "configure --json" with machine M becomes
  // "configure M --json".
  configure.insert(configure.begin() + 1, positional[0]);
  options.settingsFile = positional[1];
  ParsedCommandLine parsed = ParseCommandLine(configure);
  // The error text can be empty even though no configure options came back, hence the fallback
  // message.
  if (!parsed.configure) {
    *error = parsed.error.empty() ? "apply: unknown option" : parsed.error;
    return std::nullopt;
  }
  options.configure = *parsed.configure;
  return options;
}

namespace {

int ApplyOnFolder(const ApplyOptions& options, std::ostream& out, std::ostream& err) {
  ApplyReport report(options, out, err);
  const ConfigureOptions& o = options.configure;
  // A plan or a dry run writes nothing of the machine; a real apply holds the
  // machine alone from its first read to its commit.
  kernel::MountOutcome mounted = kernel::MountMachineFor(
      o.machine, options.plan || o.dryRun ? kernel::MountPurpose::Preview : kernel::MountPurpose::Run);
  if (!mounted.error.empty()) return report.Fail(mounted.busy ? kExitBusy : kExitUsage, mounted.error);
  Unmount unmount;

  // The document is read once the machine's code page is known.
  DocumentResult document = ReadSettingsDocument(options.settingsFile);
  if (!document.ok()) return report.Errors(document.errors);

  // The settings are read inside a dry-run transaction that is always abandoned, and it is closed
  // again before PlaySession opens its own.
  kernel::TransactionOptions reading;
  reading.dryRun = true;
  kernel::BeginTransaction(reading);
  MachineSettings machine = ReadMachineSettings(o.productDir);
  kernel::AbandonTransaction();
  if (!machine.error.empty()) return report.Fail(kExitCannotRun, machine.error);
  if (std::vector<std::string> errors = CheckAgainstMachine(document.settings, machine.settings, options.settingsFile);
      !errors.empty())
    return report.Errors(errors);

  const std::vector<SettingChange> changes = ChangesFor(document.settings, machine.settings);
  report.Changes(changes);
  if (changes.empty()) {
    // Nothing to do: no session, no save, no history.
    if (!report.json()) {
      if (options.plan) out << "# the machine holds these settings already: nothing to play\n";
      else
        err << "kade: the machine holds these settings already; nothing was changed\n";
    }
    report.Files({});
    return report.Finish(kExitDone);
  }

  // A real apply is rehearsed too, so that a refusal or a value that is not kept shows up before
  // the real session begins. The empty recorder goes with a session that is not to enter the
  // history.
  SessionOutcome planned = PlaySession(options, document.settings, machine.settings, true, {});
  report.Plan(planned.script);
  // At most one of these three is filled, since PlaySession reads the settings back only when
  // there was neither an error nor a refusal.
  if (!planned.error.empty()) return report.Fail(planned.errorStatus, planned.error);
  if (planned.refusal) return report.Refused(*planned.refusal);
  if (!planned.notKept.empty()) return report.NotKept(planned.notKept);
  if (options.plan || o.dryRun) {
    report.Files(ChangedFiles(planned.changes));
    if (!report.json()) {
      // With both --plan and --dry-run given, the script is printed and not the diff.
      if (options.plan) out << planned.script;
      else
        PrintChanges(planned.changes, out);
    }
    return report.Finish(kExitDone);
  }

  // The recorder below holds pointers and references to these three variables, so they are
  // declared out here, where they outlive the session.
  std::unique_ptr<HistoryStore> history;
  std::vector<std::string> historyProblems;
  EntryFacts facts{"apply", RecordedArguments(o, options.settingsFile), std::nullopt};
  SessionOutcome applied = PlaySession(
      options, document.settings, machine.settings, false,
      HistoryRecorder(
          o.machine, [&facts] { return facts; }, kernel::CurrentMachine().historyLimit, &history, &historyProblems),
      &facts);
  // A problem with the history is only a warning: the exit status depends on the checks that
  // follow.
  for (const std::string& problem : historyProblems) err << "kade: the save is not in the history: " << problem << "\n";
  // The rehearsal is no guarantee for the real session, so its outcome goes through the same
  // checks again, and then through that of the commit.
  if (!applied.error.empty()) return report.Fail(applied.errorStatus, applied.error);
  if (applied.refusal) return report.Refused(*applied.refusal);
  if (!applied.notKept.empty()) return report.NotKept(applied.notKept);
  if (!applied.commitError.empty())
    return report.Fail(kExitSaveFailed, "the changes could not be saved: " + applied.commitError);
  // Reached only after a commit without error; history stays null when no store was handed back.
  if (history) history->DropUnreachable();
  report.Files(ChangedFiles(applied.changes));
  if (!report.json())
    for (const kernel::FileChange& f : ChangedFiles(applied.changes))
      out << ActionWord(f.action) << " " << f.dosPath << "\n";
  return report.Finish(kExitDone);
}

}  // namespace

int RunApply(const ApplyOptions& options, std::ostream& out, std::ostream& err) {
  const ConfigureOptions& o = options.configure;
  // Errors that arise before there is a folder to work on get a report of their own, so that
  // --json still yields its one object.
  auto fail = [&](int status, const std::string& what) { return ApplyReport(options, out, err).Fail(status, what); };
  // A disk image that a plan or a dry run reads is opened read-only.
  return OnMachine(o.machine, options.plan || o.dryRun, o.drives, err, fail, [&](const std::filesystem::path& folder) {
    // Works on a copy because the machine is replaced by the folder it was opened as, while the
    // caller's options stay as they were.
    ApplyOptions onFolder = options;
    onFolder.configure.machine = folder;
    return ApplyOnFolder(onFolder, out, err);
  });
}

}  // namespace host::settings
