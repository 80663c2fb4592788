// `kade configure`: mounts the machine, sets up the host's window and the
// front end, calls the module's entry (again in resume mode after a hand-off
// when asked) and reports each call.
#pragma once

#include <iosfwd>

#include "host/commands/exit_status.h"
#include "host/commands/options.h"

namespace host {

int RunConfigure(const ConfigureOptions& options, std::ostream& out, std::ostream& err);

}  // namespace host
