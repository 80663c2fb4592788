// kade: the host configuration program's stand-in. It sets up a machine,
// loads the configuration module and calls its entry.
#include <iostream>
#include <string>
#include <vector>

#include "host/commands/kade_command.h"

int main(int argc, char** argv) {
  return host::RunKadeCommand(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
