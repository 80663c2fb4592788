// What a machine may hold after a power loss during a run, and the check of
// a machine against it. The run's saves, in order, are the commits its
// history gained (read with git, as any reader of the history would); the
// files of the drives may only be as they were before the run or as they
// were after one of those saves, whole, and the history must name that save:
//
// - the save set rule: every file of a save is old or new together, and the
//   saves are kept in their order;
// - the history agrees with the files: its branch is at the save the drives
//   show, and every object that save needs is there;
// - no file is empty or torn, and no new file of an unfinished write is left.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "reliability/power_loss_disk.h"

namespace reliability::power {

// The drive files of a folder (DOS-like paths "C/VORN/BIN/X"), without the
// new files of unfinished writes.
using DriveFiles = std::map<std::string, std::string>;
DriveFiles DriveFilesOf(const Tree& tree);
std::vector<std::string> UnfinishedWritesOf(const Tree& tree);

// The commit the history's branch is at ("" when there is none), or a
// message when the history is there but cannot be read whole.
struct HistoryHead {
  std::string commit;
  DriveFiles files;  // the files of that save, as the history has them
  std::string problem;
};
HistoryHead ReadHistoryHead(const std::filesystem::path& machine);

class SaveStates {
 public:
  // Before: the machine's tree before the run and its history's head then;
  // after the run, the machine itself (its history read with git).
  SaveStates(const Tree& before, const std::string& headBefore, const std::filesystem::path& machineAfter);

  std::size_t saves() const { return states_.size() - 1; }
  // Empty when the machine is as before the run or after one of its saves,
  // with the history at that save; otherwise one line per fault.
  std::vector<std::string> Check(const std::filesystem::path& machine) const;
  const std::string& problem() const { return problem_; }  // the history could not be read

 private:
  std::map<std::string, DriveFiles> states_;  // by the commit the history is at
  std::vector<std::string> order_;            // "" or the head before, then each save
  std::string problem_;
  mutable std::map<std::string, HistoryHead> historyHeads_;  // by the history's files
};

// For a run that puts each file in place on its own (no transaction): one
// line per drive file of machine that is neither as before nor as after
// the run, whole, and per new file of an unfinished write left.
std::vector<std::string> CheckEachFileWhole(const Tree& before, const Tree& after,
                                            const std::filesystem::path& machine);

}  // namespace reliability::power
