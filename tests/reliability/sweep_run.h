// One run of a scenario in a child process, with a fault armed at one file
// call: the child mounts the machine, installs the sweep front end, calls
// the entry as the host would (inside one kernel transaction) and reports
// what it returned and showed, and what each commit changed.
// A crash ends the child at the armed call, with nothing cleaned up.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/os2def.h"
#include "reliability/sweep_front_end.h"
#include "support/temp_machine.h"

namespace reliability {

// A machine as a failure of one call makes it look to the module (a file it
// cannot read, a product it cannot find): what a clean run writes on it is
// whole, and is what a run with that failure may write instead of the new
// content.
struct Variant {
  const char* name = "";
  std::function<void(kadetest::TempMachine&)> change;
};

struct Scenario {
  const char* name = "";
  std::function<void(kadetest::TempMachine&)> prepare;  // the files before the run
  std::vector<std::string> watched;                     // every file the run may change
  USHORT mode = 0;                                      // argument 10
  std::vector<DialogActions> actions;
  USHORT result = 0;  // what the entry returns
  std::vector<Variant> variants;
  // Arguments 3, 4 and 9 of the entry (nullptr passes a null pointer).
  const char* installDir = "C:\\KADE";
  const char* productDir = "C:\\VORN";
  bool passTouched = true;
  // The box that a failed load of the resolver file shows: the names are
  // confirmed with a domain or name servers (0: not).
  ULONG resolverLoadBox = 0;
  // The call inside one kernel transaction, as kade makes it; without one,
  // each file is put in place by the kernel's replace step when it is closed.
  bool transaction = true;
};

enum class FaultKind { None, Fail, Crash };

struct FaultPlan {
  FaultKind kind = FaultKind::None;
  unsigned long call = 0;  // from 1, counted from the entry's start
  USHORT error = 0;
};

struct RunOutcome {
  bool crashed = false;   // the child ended at the armed call
  bool reported = false;  // the entry came back and the child said what it did
  USHORT result = 0;
  USHORT touched = 0;  // argument 9 after the call; 0xBEEF when not written
  std::vector<ULONG> boxes;
  // The files each commit of the call's transaction changed (DOS paths).
  std::vector<std::vector<std::string>> commits;
  unsigned long calls = 0;
  std::string failure;  // what went wrong instead, for the message
};

// A machine made by the scenario's prepare, with the installed resource
// module and help library in C:\KADE; not mounted. Below parent when given.
std::unique_ptr<kadetest::TempMachine> PrepareMachine(const Scenario& scenario,
                                                      const std::filesystem::path& parent = {});

// traceFile, when given, receives one line per file call: "N SERVICE SUBJECT".
RunOutcome RunScenario(const Scenario& scenario, kadetest::TempMachine& machine, const FaultPlan& plan,
                       const std::string& traceFile = {});

// What a file holds; nothing when it does not exist.
using FileStates = std::map<std::string, std::optional<std::string>>;
FileStates ReadFiles(const kadetest::TempMachine& machine, const std::vector<std::string>& paths);

// New files of the replace step found below the machine's drives.
std::vector<std::string> ReplacementFiles(const kadetest::TempMachine& machine);

struct TracedCall {
  std::string service;
  std::string subject;
};
// The calls of a trace file, by number (index 0 is call 1).
std::vector<TracedCall> ReadTrace(const std::string& traceFile);

}  // namespace reliability
