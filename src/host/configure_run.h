// `kade configure`: mounts the machine, sets up the host's window and the
// front end, calls the module's entry (again in resume mode after a hand-off
// when asked) and reports each call.
#pragma once

#include <iosfwd>

#include "host/exit_status.h"
#include "host/options.h"

namespace host {

int RunConfigure(const ConfigureOptions& options, std::ostream& out, std::ostream& err);

}  // namespace host
