// The scenarios of the fault sweeps: each a machine, the files a run may
// change, what the user does and what the entry returns.
#pragma once

#include <ostream>
#include <vector>

#include "reliability/sweep_run.h"

namespace reliability {

// A full interactive save of a configuration with TCP/IP and NetBIOS
// sections: QELCONFG.INI, SETUP.CMD, QELSTART.CMD, STARTUP.CMD and a new
// PROTOCOL.INI.
Scenario InteractiveSave();

// A batch save with a TCP/IP product on the search path: the object
// tool runs and the icon is copied, the product's TCPSTART.CMD gets its
// set-up call commented out.
Scenario BatchSaveWithProduct();

// The same without an object tool: STARTUP.CMD gets the start-up call.
Scenario BatchSaveWithProductNoObjectTool();

// The name resolution dialog closed with OK from the TCP/IP hub: CONFIG.SYS
// and \ETC\RESOLV rewritten; the main dialog then cancelled.
Scenario NameResolutionWrite();

// The first save on a machine that has none of the files yet: every file
// the save writes is created.
Scenario FirstSave();

// The name resolution dialog on a machine without a resolver file: the
// read creates it, the write fills it.
Scenario NameResolutionNewResolver();

// The name resolution dialog cancelled on a machine without a resolver
// file: the file the read created is gone again.
Scenario NameResolutionCancelled();

// The name resolution dialog closed with OK after the domain was cleared,
// with no name servers: the resolver file is removed.
Scenario NameResolutionCleared();

// A scenario as the parameter of a test: its name in the test's name.
struct ScenarioParam {
  const char* name;
  Scenario (*make)();
};
inline void PrintTo(const ScenarioParam& param, std::ostream* out) { *out << param.name; }

}  // namespace reliability
