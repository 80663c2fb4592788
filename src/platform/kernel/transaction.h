// One transaction of the kernel around a call of the module: while it is
// open, every write, creation, copy and delete of the file services is
// pending. Reads in this process see the pending state; other processes see
// the old files until a commit, and a file with a pending change keeps the
// share locks of the handles that changed it until then. Commit points are
// EndTransaction and the moment before DosExecPgm starts a program.
//
// A commit: every new file is flushed, then one journal in MACHINE/.kade,
// then the renames and deletes are made and each directory they touched is
// flushed once; then the journal is emptied. The next mount finishes a commit
// whose journal is whole and drops one whose journal is not (commit_journal.h).
//
// A dry run commits nothing: its new files live in MACHINE/.kade/staging, a
// program is not started (DosExecPgm reports the assumed exit code), and
// EndTransaction gives back what a real run would have changed.
//
// TransactionChanges is the view of a transaction's effect that hosts print
// (kade's diff, its JSON) and record (history).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/os2def.h"

namespace kernel {

enum class ChangeAction { Created, Changed, Deleted };

struct FileChange {
  std::string dosPath;  // "C:\VORN\BIN\QELCONFG.INI", as the machine spells it
  ChangeAction action = ChangeAction::Changed;
  std::optional<std::string> oldBytes;  // nothing when the file did not exist
  std::optional<std::string> newBytes;  // nothing when it is deleted
  std::optional<unsigned> oldMode;      // permission bits (07777), when it existed
  std::optional<unsigned> newMode;
};

// A program that a dry run did not start, and the exit code it assumed.
struct ProgramNotStarted {
  std::string dosPath;
  USHORT assumedResult = 0;
};

struct TransactionChanges {
  std::vector<FileChange> files;  // in the order they were first changed
  std::vector<ProgramNotStarted> programs;
};

// A file of the host's own (below MACHINE/.kade) that a commit puts in place
// with the machine's files: newFile, already written and flushed, is renamed
// over target.
struct StagedFile {
  std::string newFile;
  std::string target;
};

// Called at each commit that changes at least one file, before anything is
// renamed; what it returns is renamed with the commit's files (a history
// record). An exception or a returned error leaves the commit to go on
// without a record.
using CommitRecorder = std::function<std::vector<StagedFile>(const TransactionChanges&)>;

struct TransactionOptions {
  bool dryRun = false;
  USHORT assumedProgramResult = 0;  // the exit code a dry run reports for a program
  CommitRecorder recorder;
};

// Opens the transaction on the mounted machine (one at a time).
void BeginTransaction(TransactionOptions options);
bool TransactionActive();

struct TransactionEnd {
  // Real run: what every commit of the transaction changed. Dry run: what a
  // real run would have changed.
  TransactionChanges changes;
  std::string error;  // a commit that failed: nothing of it was put in place
};

// Commits what is pending (in a dry run: gives it up) and closes the
// transaction.
TransactionEnd EndTransaction();

// Gives up what is pending and closes the transaction (a run that failed).
void AbandonTransaction();

}  // namespace kernel
