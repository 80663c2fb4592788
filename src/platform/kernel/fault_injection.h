// The one seam that every file service passes through, so that tests can
// count the calls of a scenario and make the Nth one fail or end the process.
//
// The same switch can be set from the environment for whole processes:
//   KADE_FAULT_AT=N[:ERROR]   the Nth file call fails with ERROR (default 29)
//   KADE_CRASH_AT=N           the process ends (_exit 137) at the Nth call
//   KADE_FAULT_TRACE=FILE     appends one line per call: number, service, path
#pragma once

#include "platform/os2def.h"

namespace kernel::faults {

// Number of file service calls since the last Reset.
unsigned long FileCallCount();

// Forgets counts and armed faults.
void Reset();

// The callNumber-th call from now on (1 = the next one) fails with error.
void FailCall(unsigned long callNumber, USHORT error);

// The callNumber-th call ends the process without any clean-up, as a crash.
void CrashAtCall(unsigned long callNumber);

// The allocationNumber-th DosAllocSeg or DosSubAlloc from now fails with 8.
void FailAllocation(unsigned long allocationNumber);

}  // namespace kernel::faults
