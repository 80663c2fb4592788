// kade: the host configuration program's stand-in. It sets up a machine,
// loads the configuration module and calls its entry.
#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "host/configure_run.h"
#include "host/frontend_modules.h"
#include "host/history_command.h"
#include "host/options.h"
#include "host/resources_command.h"
#include "host/run_report.h"
#include "host/settings/show_command.h"

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  if (!arguments.empty() && arguments[0] == "resources") {
    std::string error;
    auto options = host::ParseResourcesCommand({arguments.begin() + 1, arguments.end()}, &error);
    if (!options) {
      std::cerr << "kade: " << error << " (see kade --help)\n";
      return host::kExitUsage;
    }
    return host::RunResourcesInstall(*options, std::cout, std::cerr);
  }
  if (!arguments.empty() && arguments[0] == "show") {
    std::string error;
    if (auto options = host::settings::ParseShowCommand({arguments.begin() + 1, arguments.end()}, &error))
      return host::settings::RunShow(*options, std::cout, std::cerr);
    std::cerr << "kade: " << error << " (see kade --help)\n";
    return host::kExitUsage;
  }
  if (!arguments.empty() && (arguments[0] == "history" || arguments[0] == "undo")) {
    std::string error;
    const std::vector<std::string> rest(arguments.begin() + 1, arguments.end());
    if (arguments[0] == "history") {
      if (auto options = host::ParseHistoryCommand(rest, &error))
        return host::RunHistory(*options, std::cout, std::cerr);
    } else if (auto options = host::ParseUndoCommand(rest, &error)) {
      return host::RunUndo(*options, std::cout, std::cerr);
    }
    std::cerr << "kade: " << error << " (see kade --help)\n";
    return host::kExitUsage;
  }
  host::ParsedCommandLine parsed = host::ParseCommandLine(arguments);
  if (parsed.help) {
    std::cout << host::UsageText();
    return host::kExitDone;
  }
  if (parsed.configureHelp) {
    std::cout << host::ConfigureHelpText();
    return host::kExitDone;
  }
  if (parsed.listFrontEnds) {
    std::cout << "script\n";
    if (host::FrontEndModuleInstalled("terminal")) std::cout << "terminal\n";
    if (host::FrontEndModuleInstalled("desktop")) std::cout << "desktop\n";
    return host::kExitDone;
  }
  if (!parsed.configure) {
    // A program that asked for JSON gets its error as JSON too.
    if (std::find(arguments.begin(), arguments.end(), "--json") != arguments.end()) {
      auto report = host::MakeJsonReport({arguments[0], "", false}, std::cout, std::cerr);
      return report->Finish(report->Fail(host::kExitUsage, parsed.error));
    }
    std::cerr << "kade: " << parsed.error << " (see " << parsed.errorHelp << ")\n";
    return host::kExitUsage;
  }
  return host::RunConfigure(*parsed.configure, std::cout, std::cerr);
}
