// The history of a machine's saves: MACHINE/.kade/history, a bare git
// repository (git -C MACHINE/.kade/history log -p shows every save). Each
// commit of a run that changed a file is one entry: a git commit whose tree
// holds every file kade has written so far (drive letter as the first
// folder: C/VORN/BIN/QELCONFG.INI) and whose parent holds them as they were
// before. When a file was changed by something other than kade since kade
// last wrote it, a commit "found" of those files comes first, so that the
// entry's diff is only its own. The branch main is moved by the kernel's
// commit itself (the recorder stages the ref file), so files and history
// agree after a crash. The oldest entries beyond the machine's limit are
// dropped (the chain is written again from the oldest kept one).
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

// The history as kade uses it. Its git side lives in its own module
// (libkade_history.so, history_git.h), which kade loads only when it records
// or reads the history, so that a run that changes nothing does not load
// libgit2 and what it links.
class HistoryStore {
 public:
  virtual ~HistoryStore() = default;

  // Records one commit of the kernel's transaction as an entry with facts;
  // returns the files to put in place with the commit. limit: entries kept.
  virtual std::vector<kernel::StagedFile> Record(const kernel::TransactionChanges& changes,
                                                 const EntryFacts& facts, unsigned limit) = 0;

  // Every entry, newest first; an error message instead when the history
  // cannot be read. No history yet is no entries.
  virtual std::vector<HistoryEntry> Entries(std::string* error) const = 0;

  // What kade last wrote to a file (nothing: kade deleted it, or never
  // wrote it: known false).
  virtual std::optional<std::string> LastWritten(const std::string& dosPath, bool* known) const = 0;

  // Removes the objects that dropped entries left behind.
  virtual void DropUnreachable() = 0;
};

// The history of a machine, from the history module; nothing with error set
// when the module cannot be loaded.
std::unique_ptr<HistoryStore> OpenHistory(const std::filesystem::path& machine, std::string* error);

// The entry of the history module.
extern "C" HistoryStore* KadeHistoryOpen(const char* machine);
inline constexpr const char* kHistoryOpenEntry = "KadeHistoryOpen";

// A recorder for the kernel's transaction that loads the history module at
// the first commit that changes a file; facts() is asked at each commit. A
// commit whose entry cannot be written still puts its files in place; why
// the entry is missing is added to *problems.
kernel::CommitRecorder HistoryRecorder(const std::filesystem::path& machine, std::function<EntryFacts()> facts,
                                       unsigned limit, std::unique_ptr<HistoryStore>* store,
                                       std::vector<std::string>* problems);

}  // namespace host
