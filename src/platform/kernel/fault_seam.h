// The entry of every file service into the fault seam (internal).
#pragma once

#include <string>
#include <string_view>

#include "platform/os2def.h"

namespace kernel::faults::detail {

// Counts the call; returns the armed error for it (0 to go on), or ends the
// process when a crash is armed for it.
USHORT EnterFileService(const char* service, std::string_view subject);

// Whether the next DosAllocSeg or DosSubAlloc is to be refused.
bool RefuseAllocation();

// Arms the switches KADE_FAULT_AT, KADE_CRASH_AT and KADE_FAULT_TRACE of
// the process environment; returns an error message, empty when they are
// absent or well-formed.
std::string ArmFromEnvironment();

}  // namespace kernel::faults::detail
