#include "host/settings/show_command.h"

#include "host/image/image_run.h"

#include "host/commands/exit_status.h"
#include "host/settings/machine_settings.h"
#include "host/settings/settings_text.h"
#include "platform/kernel/machine.h"
#include "platform/kernel/transaction.h"

namespace host::settings {

std::optional<ShowOptions> ParseShowCommand(const std::vector<std::string>& arguments, std::string* error) {
  ShowOptions options;
  bool haveMachine = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& a = arguments[i];
    if (TakeDriveOption(arguments, &i, &options.drives, error)) {
      if (!error->empty()) return std::nullopt;
    } else if (a == "--json") {
      options.json = true;
    } else if (a == "--product-dir") {
      if (i + 1 >= arguments.size()) {
        *error = "--product-dir needs a directory";
        return std::nullopt;
      }
      options.productDir = arguments[++i];
    } else if (!a.empty() && a[0] == '-') {
      *error = "show: unknown option " + a;
      return std::nullopt;
    } else if (!haveMachine) {
      options.machine = a;
      haveMachine = true;
    } else {
      *error = "show takes one machine";
      return std::nullopt;
    }
  }
  if (!haveMachine) {
    *error = "show needs a machine";
    return std::nullopt;
  }
  return options;
}

namespace {

int ShowFolder(const ShowOptions& options, std::ostream& out, std::ostream& err) {
  auto fail = [&](int status, const std::string& what) {
    if (options.json) out << nlohmann::json{{"error", what}}.dump(2) << "\n";
    err << "kade: " << what << "\n";
    return status;
  };
  // show takes no run lock: it reads what is committed, also while another
  // run holds the machine, and recovers nothing. Where the machine's folder
  // cannot take kade's share locks (a read-only machine), it reads as a dry
  // run does, with its own.
  kernel::MountOutcome mounted = kernel::MountMachineFor(options.machine, kernel::MountPurpose::Calls);
  if (!mounted.error.empty()) mounted = kernel::MountMachineFor(options.machine, kernel::MountPurpose::Preview);
  if (!mounted.error.empty()) return fail(mounted.busy ? kExitBusy : kExitUsage, mounted.error);
  // The readers only read; a transaction that is given up makes sure that
  // nothing they might write reaches the machine.
  kernel::TransactionOptions transaction;
  transaction.dryRun = true;
  kernel::BeginTransaction(transaction);
  MachineSettings machine = ReadMachineSettings(options.productDir);
  kernel::AbandonTransaction();
  if (!machine.error.empty()) {
    kernel::UnmountMachine();
    return fail(kExitCannotRun, machine.error);
  }
  for (const std::string& problem : machine.problems) err << "kade: " << problem << "\n";
  // The texts are written in UTF-8 from the machine's code page: while it is mounted.
  if (options.json) {
    nlohmann::ordered_json doc = nlohmann::ordered_json::parse(FormatJson(machine.settings));
    if (!machine.problems.empty()) doc["problems"] = machine.problems;
    out << doc.dump(2) << "\n";
  } else {
    out << FormatToml(machine.settings);
  }
  kernel::UnmountMachine();
  return kExitDone;
}

}  // namespace

int RunShow(const ShowOptions& options, std::ostream& out, std::ostream& err) {
  auto fail = [&](int status, const std::string& what) {
    if (options.json) out << nlohmann::json{{"error", what}}.dump(2) << "\n";
    err << "kade: " << what << "\n";
    return status;
  };
  // A disk image is opened read-only: show writes nothing.
  return OnMachine(options.machine, true, options.drives, err, fail, [&](const std::filesystem::path& folder) {
    ShowOptions onFolder = options;
    onFolder.machine = folder;
    return ShowFolder(onFolder, out, err);
  });
}

}  // namespace host::settings
