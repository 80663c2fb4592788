// kade: the host configuration program's stand-in. It sets up a machine,
// loads the configuration module and calls its entry.
#include <iostream>
#include <string>
#include <vector>

#include "host/configure_run.h"
#include "host/frontend_modules.h"
#include "host/options.h"

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  host::ParsedCommandLine parsed = host::ParseCommandLine(arguments);
  if (parsed.help) {
    std::cout << host::UsageText();
    return host::kExitDone;
  }
  if (parsed.listFrontEnds) {
    std::cout << "script\n";
    if (host::FrontEndModuleInstalled("terminal")) std::cout << "terminal\n";
    if (host::FrontEndModuleInstalled("desktop")) std::cout << "desktop\n";
    return host::kExitDone;
  }
  if (!parsed.configure) {
    std::cerr << "kade: " << parsed.error << "\n" << host::UsageText();
    return host::kExitUsage;
  }
  return host::RunConfigure(*parsed.configure, std::cout, std::cerr);
}
