// `kade configure`: mounts the machine, sets up the host's window and the
// front end, calls the module's entry (again in resume mode after a hand-off
// when asked) and reports each call.
#pragma once

#include <iosfwd>

#include "host/options.h"

namespace host {

// Exit status of kade.
constexpr int kExitDone = 0;
constexpr int kExitCannotRun = 1;  // the module cannot be loaded
constexpr int kExitUsage = 2;      // bad usage or a bad machine
constexpr int kExitScript = 3;     // the script did not match what the dialogs did

int RunConfigure(const ConfigureOptions& options, std::ostream& out, std::ostream& err);

}  // namespace host
