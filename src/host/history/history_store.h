// The history of a machine's saves: MACHINE/.kade/history, a bare git
// repository (git -C MACHINE/.kade/history log -p shows every save). Each
// commit of a run that changed a file is one entry: a git commit whose tree
// holds every file kade has written so far (drive letter as the first
// folder: C/VORN/BIN/QELCONFG.INI) and whose parent holds them as they were
// before. When a file was changed by something other than kade since kade
// last wrote it, a commit "found" of those files comes first, so that the
// entry's diff is only its own. A save's objects go into one pack; the pack,
// the pack list and the branch main are put in place by the kernel's commit
// itself (the recorder stages them), so files and history agree after a
// crash; the chain of kept commits is a cache of them (history_chain.h).
// The oldest entries beyond the machine's limit are cut off with git's
// shallow file: no kept commit is written again, their ids stay, and the
// commit before the oldest kept entry stays as its base.
//
// Entry messages carry their facts as trailers:
//   Kade-Entry: 7
//   Kade-Command: configure | undo 5
//   Kade-Arguments: install-dir=C:\KADE ... mode=0
//   Kade-Result: 1            (absent for a commit made before a program starts)
//   Kade-File: changed 0644 0644 C:\VORN\BIN\SETUP.CMD   (action, modes or -, path)
#pragma once

#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/kernel/transaction.h"

namespace host {

struct HistoryEntry {
  unsigned number = 0;
  std::time_t time = 0;
  std::string command;    // "configure" or "undo N"
  std::string arguments;  // as recorded
  std::optional<unsigned> result;
  std::vector<kernel::FileChange> files;  // with their bytes before and after
};

// What an entry records of the run at the moment of its commit.
struct EntryFacts {
  std::string command = "configure";
  std::string arguments;
  std::optional<unsigned> result;
};

// The history as kade uses it (history_git.h keeps it).
class HistoryStore {
 public:
  virtual ~HistoryStore() = default;

  // Records one commit of the kernel's transaction as an entry with facts;
  // returns the files to put in place with the commit. limit: entries kept.
  virtual std::vector<kernel::StagedFile> Record(const kernel::TransactionChanges& changes, const EntryFacts& facts,
                                                 unsigned limit) = 0;

  // Every entry, newest first; an error message instead when the history
  // cannot be read. No history yet is no entries.
  virtual std::vector<HistoryEntry> Entries(std::string* error) const = 0;

  // What kade last wrote to a file (nothing: kade deleted it, or never
  // wrote it: known false). Throws when the history cannot be read.
  virtual std::optional<std::string> LastWritten(const std::string& dosPath, bool* known) const = 0;

  // Removes the objects that dropped entries left behind.
  virtual void DropUnreachable() = 0;
};

// The one line that says a machine's history cannot be read (what: why)
// and how to set it aside.
std::string DamagedHistory(const std::filesystem::path& machine, const std::string& what);

// Removes the files that recorders which were killed left in the history
// (staged files of a commit that never began, objects half written).
void RemoveHistoryLeftovers(const std::filesystem::path& machine);

// The history of a machine.
std::unique_ptr<HistoryStore> OpenHistory(const std::filesystem::path& machine, std::string* error);

// A recorder for the kernel's transaction that opens the history at the
// first commit that changes a file; facts() is asked at each commit. A
// commit whose entry cannot be written still puts its files in place; why
// the entry is missing is added to *problems.
kernel::CommitRecorder HistoryRecorder(const std::filesystem::path& machine, std::function<EntryFacts()> facts,
                                       unsigned limit, std::unique_ptr<HistoryStore>* store,
                                       std::vector<std::string>* problems);

}  // namespace host
