/*
 * Dispatches a command line to the code that carries it out and turns the outcome into an exit
 * status. Requests for help and the version are answered first, then the commands with parsers of
 * their own are tried by name, and whatever is left goes to ParseCommandLine, which knows
 * configure and front-ends and words the error for anything else. Each branch parses fully before
 * it runs, so a usage error returns kExitUsage before any work starts.
 */
#include "host/commands/kade_command.h"

#include <algorithm>

#include "host/commands/command_help.h"
#include "host/commands/options.h"
#include "host/commands/resources_command.h"
#include "host/configure/configure_run.h"
#include "host/configure/frontend_table.h"
#include "host/history/history_command.h"
#include "host/image/inspect_command.h"
#include "host/report/run_report.h"
#include "host/settings/apply_command.h"
#include "host/settings/show_command.h"

namespace host {

namespace {

bool AsksForHelp(const std::string& argument) { return argument == "--help" || argument == "-h"; }

}  // namespace

int RunKadeCommand(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  if (arguments.size() == 1 && (AsksForHelp(arguments[0]) || arguments[0] == "help")) {
    out << UsageText();
    return kExitDone;
  }
  if (arguments.size() == 1 && arguments[0] == "--version") {
    out << "kade " << KadeVersion() << "\n";
    return kExitDone;
  }
  // --help anywhere after a command explains that command.
  if (std::any_of(arguments.begin(), arguments.end(), AsksForHelp)) {
    // This looks at every argument, so a -h meant as the value of another option also asks for
    // help. When FindCommand yields null, control goes on to the normal dispatch below, which then
    // judges the arguments as they stand.
    if (const CommandHelp* command = FindCommand(arguments)) {
      out << CommandHelpText(*command);
      return kExitDone;
    }
  }
  if (!arguments.empty() && arguments[0] == "resources") {
    std::string error;
    // The braces build a new vector without the command's name; begin() + 1 is valid because the
    // test above ruled out an empty list.
    auto options = ParseResourcesCommand({arguments.begin() + 1, arguments.end()}, &error);
    if (!options) {
      err << "kade: " << error << " (see kade resources --help)\n";
      return kExitUsage;
    }
    return RunResourcesInstall(*options, out, err);
  }
  if (!arguments.empty() && arguments[0] == "inspect") {
    std::string error;
    auto options = ParseInspectCommand({arguments.begin() + 1, arguments.end()}, &error);
    if (!options) {
      err << "kade: " << error << " (see kade --help)\n";
      return kExitUsage;
    }
    return RunInspect(*options, out, err);
  }
  if (!arguments.empty() && arguments[0] == "show") {
    std::string error;
    if (auto options = settings::ParseShowCommand({arguments.begin() + 1, arguments.end()}, &error))
      return settings::RunShow(*options, out, err);
    err << "kade: " << error << " (see kade show --help)\n";
    return kExitUsage;
  }
  if (!arguments.empty() && arguments[0] == "apply") {
    std::string error;
    if (auto options = settings::ParseApplyCommand({arguments.begin() + 1, arguments.end()}, &error))
      return settings::RunApply(*options, out, err);
    err << "kade: " << error << " (see kade apply --help)\n";
    return kExitUsage;
  }
  if (!arguments.empty() && (arguments[0] == "history" || arguments[0] == "undo")) {
    std::string error;
    const std::vector<std::string> rest(arguments.begin() + 1, arguments.end());
    // Both commands share the error lines below: a parser that returns nothing has left its reason
    // in error, and arguments[0] names the right help page.
    if (arguments[0] == "history") {
      if (auto options = ParseHistoryCommand(rest, &error)) return RunHistory(*options, out, err);
    } else if (auto options = ParseUndoCommand(rest, &error)) {
      return RunUndo(*options, out, err);
    }
    err << "kade: " << error << " (see kade " << arguments[0] << " --help)\n";
    return kExitUsage;
  }
  // An empty command line gets this far too and comes back as the error "no command given".
  ParsedCommandLine parsed = ParseCommandLine(arguments);
  // This must come before the test of parsed.configure, which is empty for front-ends as well; the
  // other way round, the listing would end as a usage error with no text.
  if (parsed.listFrontEnds) {
    for (const FrontEndEntry& frontEnd : FrontEnds())
      if (FrontEndInstalled(frontEnd)) out << frontEnd.name << "\n";
    return kExitDone;
  }
  if (!parsed.configure) {
    // A program that asked for JSON gets its error as JSON too.
    if (std::find(arguments.begin(), arguments.end(), "--json") != arguments.end()) {
      // arguments[0] exists here, since --json was found among the arguments. It need not be a
      // command: for kade --json alone it is "--json" itself.
      auto report = MakeJsonReport({arguments[0], "", false}, out, err);
      return report->Finish(report->Fail(kExitUsage, parsed.error));
    }
    err << "kade: " << parsed.error << " (see " << parsed.errorHelp << ")\n";
    return kExitUsage;
  }
  return RunConfigure(*parsed.configure, out, err);
}

}  // namespace host
