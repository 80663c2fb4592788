// One random user session: a start machine, a whole run of the entry as kade
// makes it through CNFGVORN (host window, install C:\KADE, product C:\VORN),
// over a context of its own as a newly loaded module has, with the random
// user as front end, and the session's checks afterwards.
//
//   sessions::SeededChoices choices(seed);
//   sessions::SessionPlan plan = sessions::DrawPlan(choices);
//   sessions::SessionOutcome outcome = sessions::RunRandomSession(plan, choices);
//   if (!outcome.problems.empty()) sessions::KeepForReplay(plan, outcome, folder);
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/os2def.h"
#include "platform/pm/frontend.h"
#include "sessions/random_user.h"
#include "sessions/session_checks.h"
#include "sessions/start_machines.h"
#include "support/temp_machine.h"

namespace sessions {

struct SessionPlan {
  StartMachine machine = StartMachine::Sample;
  USHORT mode = 0;                                   // argument 10: 0 normal, 1 batch
  USHORT netbios = 1, tcpip = 1, tcpipExpected = 0;  // arguments 5 to 7
  bool resumeOnHandOff = true;  // call again in mode 2 after a hand-off, as kade --on-handoff resume
  bool dryRun = false;          // as kade --dry-run: one transaction that commits nothing
  int stepBound = 40;
  int hardBound = 400;
};

// A plan drawn from the choices: mostly normal runs with both transports
// offered, some batch runs, some with TCP/IP expected or nothing offered.
SessionPlan DrawPlan(Choices& choices);

struct SessionOutcome {
  bool returned = false;
  int calls = 0;      // of CNFGVORN: more than one when the session resumed after hand-offs
  USHORT mode = 0;    // of the last call
  USHORT result = 0;  // of the last call
  int steps = 0;
  std::string script;
  Reached reached;
  std::vector<std::string> problems;  // every rule broken; empty when all held
  MachineFiles before;                // the start machine
  MachineFiles after;
  std::set<std::string> dryRunFiles;  // a dry run: the files it says a real run changes
};

// The session's calls with `user` as the front end, and its checks.
SessionOutcome RunSession(const SessionPlan& plan, pm::FrontEnd& user);
// The same with a random user drawing from choices; also fills the steps,
// the script and what the user reached.
SessionOutcome RunRandomSession(const SessionPlan& plan, Choices& choices);

// The session, then the same session again as a dry run, which must go the
// same way, leave the machine as it was and name exactly the files the real
// session changed. choices() gives a new source of the same choices each
// time; *plan receives the session's plan.
SessionOutcome RunRandomSessionAndDryRun(const std::function<std::unique_ptr<Choices>()>& choices, SessionPlan* plan);

// The kade command line that replays the session from MACHINE with SCRIPT.
std::string KadeCommand(const SessionPlan& plan, const std::string& machine, const std::string& script);

// Writes the start machine (folder/machine), the script (folder/session.script)
// and the kade command with the problems (folder/README) for a replay.
void KeepForReplay(const SessionPlan& plan, const SessionOutcome& outcome, const std::filesystem::path& folder);

// Every control of every dialog template that takes input (no static text
// or frame): template id -> control ids.
std::map<ULONG, std::set<ULONG>> InputControls();

}  // namespace sessions
