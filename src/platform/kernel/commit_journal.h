// The journal of a commit (internal): MACHINE/.kade/journal lists the renames
// and deletes of one commit. It is written and flushed before the first of
// them and emptied after the last, so that the next mount can tell a commit
// that was under way (whole journal: finish it) from one that never began
// (torn journal: drop it; its new files are strays).
//
// Format, paths relative to the machine folder, each as LENGTH:BYTES:
//   kade-journal 1
//   R NEWFILE TARGET      rename NEWFILE over TARGET
//   D TARGET              delete TARGET
//   end
// The journal's own open-file lock is held while a commit or a recovery
// runs, so that a mount in another process waits for a commit to finish.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/kernel/unique_fd.h"

namespace kernel {

struct JournalStep {
  bool remove = false;              // delete target; else rename newFile over it
  std::filesystem::path newFile;    // host paths
  std::filesystem::path target;
};

class CommitJournal {
 public:
  // Opens (creating it once, with its folder flushed) and locks the journal.
  CommitJournal(const std::filesystem::path& machineRoot, const std::filesystem::path& stateDirectory);
  bool ok() const { return fd_.valid(); }
  const std::string& error() const { return error_; }

  // Writes and flushes the steps; false with error() set when it cannot.
  bool Record(const std::vector<JournalStep>& steps);
  // Empties the journal after the steps are made. Unflushed, a journal of
  // renames only may come back after a crash: its new files are gone, and
  // the next mount finds nothing to do. One with deletes is flushed empty,
  // so that no delete is made again over a file created since.
  void Clear(bool flush = true);

 private:
  std::filesystem::path root_;
  UniqueFd fd_;
  std::string error_;
};

// Makes the steps and flushes each folder they touched once. Returns the
// steps that failed, with what went wrong.
struct FailedStep {
  JournalStep step;
  std::string error;
};
std::vector<FailedStep> ApplySteps(const std::vector<JournalStep>& steps);

// At mount, before strays are removed: finishes a commit whose journal is
// whole, drops one whose journal is not.
void RecoverCommit(const std::filesystem::path& machineRoot, const std::filesystem::path& stateDirectory);

}  // namespace kernel
