// The journal of a commit (internal): MACHINE/.kade/journal lists the renames
// and deletes of one commit. It is written and flushed before the first of
// them and cleared, flushed again, after the last, so that the next mount can
// tell a commit that was under way (whole journal: finish it) from one that
// never began (torn journal: drop it; its new files are strays).
//
// Format, paths relative to the machine folder, each as LENGTH:BYTES:
//   kade-journal 1
//   R NEWFILE TARGET      rename NEWFILE over TARGET
//   D TARGET              delete TARGET
//   end
// then NUL bytes to the end of the file. The file keeps its size between
// commits (a cleared journal is the header and the end line), so that a
// commit on a disk that its new files have filled still finds the room for
// its journal. The journal's own lock is held while a commit or a recovery
// runs.
//
// A step of a journal found at a mount is made only when it is one that
// kade's own commit would have written: a delete of a file on a drive, or a
// rename of a new file named as kade names them (.NAME.kade-PID-XXXXXX)
// over the target NAME of the same folder; each reached through no link.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/kernel/machine_files.h"
#include "platform/kernel/unique_fd.h"

namespace kernel {

struct JournalStep {
  bool remove = false;            // delete target; else rename newFile over it
  std::filesystem::path newFile;  // host paths
  std::filesystem::path target;
};

class CommitJournal {
 public:
  // Opens (creating it once, with its room, its folder flushed) and locks
  // the journal.
  CommitJournal(const std::filesystem::path& machineRoot, const std::filesystem::path& stateDirectory);
  bool ok() const { return fd_.valid(); }
  const std::string& error() const { return error_; }

  // Writes and flushes the steps; false with error() set when it cannot.
  bool Record(const std::vector<JournalStep>& steps);
  // Clears the journal after its steps are made, and flushes it, so that no
  // step is made again over a file written since.
  void Clear();

 private:
  bool Write(const std::string& text);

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
std::vector<FailedStep> ApplySteps(const std::vector<JournalStep>& steps, Links links = Links::OnDrive);

// At mount, under the run lock, before strays are removed: finishes a
// commit whose journal is whole, drops one whose journal is not. Returns the
// steps that could not be made (the journal keeps them); no sweep may take
// the new files they name. *read is false when a journal is there but
// cannot be opened or read: then nothing is recovered and nothing may be
// swept.
std::vector<JournalStep> RecoverCommit(const std::filesystem::path& machineRoot,
                                       const std::filesystem::path& stateDirectory, bool* read);

// The steps still to be made of a whole journal below stateDirectory (a
// commit that a crash left, for any run but a dry run to finish), those
// kade's commit could have written and that no link leads to; none for a
// torn or cleared journal. Nothing is changed.
std::vector<JournalStep> StepsLeftWhole(const std::filesystem::path& machineRoot,
                                        const std::filesystem::path& stateDirectory);

}  // namespace kernel
