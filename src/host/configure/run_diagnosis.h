// Why a configuration run could not do its work, in words for the person who
// started kade: what kade can see of the machine before a call, and the
// likely cause when the module's start-up failed. The module itself answers
// only with its return value.
#pragma once

#include <string>
#include <vector>

#include "host/commands/options.h"

namespace host {

// An install or product directory longer than the module takes: it refuses
// the run at once.
bool DirectoryRefused(const ConfigureOptions& options);

// One line for each resource file missing below the install directory of
// the mounted machine (the module's dialogs and texts, the help library).
std::vector<std::string> MissingResourceFiles(const ConfigureOptions& options);

// Whether a call's result means that the run failed at start-up: 1 in batch
// mode; in the other modes 2 with nothing shown (Cancel, also 2, needs the
// main dialog; a main dialog that could not be made shows nothing and still
// writes argument 9, so whether it was written cannot tell).
bool StartUpFailed(USHORT mode, USHORT result, bool anythingShown);

// Why the start-up failed, as far as kade can tell: a directory too long
// for the run state, another run holding the mounted machine, or nothing
// kade can name.
std::string StartupFailureReason(const ConfigureOptions& options);

// Another process holds the configuration run lock of the mounted machine.
bool MachineHeldByAnotherRun();

}  // namespace host
