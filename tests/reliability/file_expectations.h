// What the files of a scenario may hold after a run with a fault: wholly
// their old content or wholly their new one (from a clean run), or, after a
// failure that made the module decide otherwise, the whole content that a
// clean run writes on a machine that looks that way (the scenario's
// variants). Anything else is a file lost or torn. A file that was there
// keeps its permissions.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "reliability/sweep_run.h"

namespace reliability {

class FileExpectations {
 public:
  explicit FileExpectations(const Scenario& scenario) : scenario_(scenario) {}

  // Before and after the clean run, on the same machine.
  void RecordOld(const kadetest::TempMachine& machine);
  void RecordNew(const kadetest::TempMachine& machine);
  // Runs every variant of the scenario in a child process; false with a
  // message when one of them did not come back.
  bool RecordVariants(std::string* problem);

  // One line per file that holds something else; alternatives count only
  // when the fault was a failure (not a crash). failedDelete names the file
  // whose delete was the call that failed: a file the run itself created
  // empty (the resolver file the read makes) then stays, empty, for
  // nothing retries a failed delete.
  std::vector<std::string> Check(const kadetest::TempMachine& machine, bool failed,
                                 const std::string& failedDelete = {}) const;

  // The files of each commit of the clean run (DOS paths, as the commits
  // name them).
  void RecordCommits(const std::vector<std::vector<std::string>>& commits) { commits_ = commits; }
  // One line per commit whose files are not all old or all new: a save
  // that a crash cut in two.
  std::vector<std::string> CheckCommits(const kadetest::TempMachine& machine) const;

 private:
  const Scenario& scenario_;
  FileStates old_;
  FileStates new_;
  std::map<std::string, unsigned> oldModes_;  // permissions of the files there before
  std::map<std::string, std::set<std::string>> alternatives_;
  std::vector<std::vector<std::string>> commits_;
};

}  // namespace reliability
