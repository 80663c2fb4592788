// One seam for all file services: it counts them, and a test (or the
// environment of a whole process) can make one of them fail or end the
// process as a crash would, to show what each failure leaves behind.
#include "platform/kernel/fault_injection.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>

#include "platform/kernel/fault_seam.h"

namespace kernel::faults {

namespace {

// Calls and allocations are counted apart, and the armed numbers are positions in those running
// counts, so arming a fault never disturbs the count itself.
struct Seam {
  unsigned long calls = 0;
  std::map<unsigned long, USHORT> failures;  // by absolute call number
  std::set<unsigned long> crashes;
  unsigned long allocations = 0;
  std::set<unsigned long> refusedAllocations;
  std::string traceFile;
};

Seam& State() {
  static Seam seam;
  return seam;
}

void Trace(const Seam& seam, const char* service, std::string_view subject) {
  if (seam.traceFile.empty()) return;
  if (std::FILE* out = std::fopen(seam.traceFile.c_str(), "a")) {
    // The subject is a string_view with no promised terminator, so its length is passed along.
    // Opening and closing the file for each line puts the line out before a crash armed for the
    // same call.
    std::fprintf(out, "%lu %s %.*s\n", seam.calls, service, static_cast<int>(subject.size()), subject.data());
    std::fclose(out);
  }
}

// A positive decimal number filling the text.
bool ParseCount(std::string_view text, unsigned long* value) {
  // Nine digits give at most 999999999, which fits even a 32-bit unsigned long, so the sum below
  // cannot overflow.
  if (text.empty() || text.size() > 9) return false;
  unsigned long result = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    result = result * 10 + static_cast<unsigned long>(c - '0');
  }
  if (result == 0) return false;
  *value = result;
  return true;
}

}  // namespace

unsigned long FileCallCount() { return State().calls; }

void Reset() {
  std::string traceFile = State().traceFile;
  // Both counts restart at 0 and everything armed is dropped, including what the environment
  // armed.
  State() = Seam{};
  State().traceFile = traceFile;  // a process-wide switch, not a test's arming
}

void FailCall(unsigned long callNumber, USHORT error) {
  if (callNumber == 0) return;
  // Counts from the calls already made: after 5 calls, 2 arms call 7. Arming the same call again
  // replaces its error.
  State().failures[State().calls + callNumber] = error;
}

void CrashAtCall(unsigned long callNumber) {
  if (callNumber == 0) return;
  State().crashes.insert(State().calls + callNumber);
}

void FailAllocation(unsigned long allocationNumber) {
  if (allocationNumber == 0) return;
  State().refusedAllocations.insert(State().allocations + allocationNumber);
}

namespace detail {

USHORT EnterFileService(const char* service, std::string_view subject) {
  Seam& seam = State();
  ++seam.calls;
  Trace(seam, service, subject);
  // A crash wins over a failure armed for the same call. _exit skips exit handlers and
  // destructors, so nothing is tidied up.
  if (seam.crashes.count(seam.calls) != 0) ::_exit(137);
  auto failure = seam.failures.find(seam.calls);
  if (failure == seam.failures.end()) return NO_ERROR;
  USHORT error = failure->second;
  // Each armed failure fires once; a retry of the service gets a new number and goes through.
  seam.failures.erase(failure);
  return error;
}

bool RefuseAllocation() {
  Seam& seam = State();
  ++seam.allocations;
  // erase returns how many entries it removed, so this both tests for the refusal and uses it up.
  return seam.refusedAllocations.erase(seam.allocations) != 0;
}

std::string ArmFromEnvironment() {
  const char* trace = std::getenv("KADE_FAULT_TRACE");
  State().traceFile = trace != nullptr ? trace : "";
  if (const char* faultAt = std::getenv("KADE_FAULT_AT"); faultAt != nullptr && *faultAt != '\0') {
    std::string_view text(faultAt);
    std::size_t colon = text.find(':');
    unsigned long call = 0;
    unsigned long error = ERROR_WRITE_FAULT;
    // Without a colon, substr takes the whole text and the default error stands: "12" fails call
    // 12 with ERROR_WRITE_FAULT, "12:5" with error 5, and "12:" is refused. The 65535 limit keeps
    // the cast to USHORT exact.
    if (!ParseCount(text.substr(0, colon), &call) ||
        (colon != std::string_view::npos && (!ParseCount(text.substr(colon + 1), &error) || error > 65535)))
      return "KADE_FAULT_AT must be N or N:ERROR with positive decimal numbers, not \"" + std::string(text) + "\"";
    FailCall(call, static_cast<USHORT>(error));
  }
  if (const char* crashAt = std::getenv("KADE_CRASH_AT"); crashAt != nullptr && *crashAt != '\0') {
    unsigned long call = 0;
    if (!ParseCount(crashAt, &call))
      return "KADE_CRASH_AT must be a positive decimal number, not \"" + std::string(crashAt) + "\"";
    CrashAtCall(call);
  }
  return {};
}

}  // namespace detail

}  // namespace kernel::faults
