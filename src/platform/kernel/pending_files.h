// The pending files of the open transaction, as the file services of this
// process see them (internal; see transaction.h).
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/kernel/commit_journal.h"
#include "platform/kernel/replace_step.h"
#include "platform/kernel/share_locks.h"
#include "platform/kernel/transaction.h"
#include "platform/kernel/unique_fd.h"

namespace kernel {

struct HeldShare {
  ShareRequest request;
  UniqueFd lock;
};

struct PendingFile {
  std::filesystem::path target;     // the host file
  std::filesystem::path canonical;  // as Resolve gave it, for the share locks
  bool deleted = false;             // else newFile holds the content
  std::filesystem::path newFile;
  // newFile is not this transaction's (a dry run shows a commit a crash
  // left as made): it is never removed.
  bool borrowed = false;
  std::vector<HeldShare> shares;  // kept until the commit
};

struct Transaction {
  TransactionOptions options;
  std::vector<std::unique_ptr<PendingFile>> pending;  // in the order of their first change
  TransactionChanges done;                            // committed so far; the programs of a dry run
  std::string errors;                                 // of commits that failed
  // Steps of a commit that could not be made; the journal keeps them, and
  // the next commit (or the next mount) makes them first.
  std::vector<JournalStep> unfinished;
};

// The open transaction, or nullptr.
Transaction* OpenTransaction();

// The pending file whose target is host or, in the same folder, a name that
// differs only in letter case; nullptr when none.
PendingFile* FindPending(const std::filesystem::path& host);

// stat of the file as this process sees it: the pending new content, or
// ENOENT for a pending delete.
int StatAsSeen(const std::filesystem::path& host, struct stat* facts);

// The host file that holds host's content as this process sees it: host
// itself or the pending new file.
const std::filesystem::path& ContentAsSeen(const std::filesystem::path& host);

// Where the new file of a replacement of target goes: beside it, or in the
// machine's staging folder in a dry run.
std::filesystem::path NewFileDirectory(const std::filesystem::path& target);

// A handle's new content becomes target's pending content; its share lock
// stays with it until the commit. Returns the error of closing the new file.
USHORT StageReplacement(const std::filesystem::path& target, const std::filesystem::path& canonical,
                        Replacement* replacement, UniqueFd shareLock, const ShareRequest& share);

// A delete of target, pending until the commit; a file that the transaction
// itself created simply goes.
void StageDeletion(const std::filesystem::path& target, const std::filesystem::path& canonical);

// Under a ShareGuard: the share locks that the transaction keeps for host are
// let go while this process checks its own new request against the others,
// and taken again at the end of the scope.
class ParkedShares {
 public:
  explicit ParkedShares(const std::filesystem::path& host);
  ~ParkedShares();
  ParkedShares(const ParkedShares&) = delete;
  ParkedShares& operator=(const ParkedShares&) = delete;

 private:
  PendingFile* file_;
};

// A commit point (before a program starts): puts what is pending in place.
// Returns an error message, empty on success; the transaction keeps it for
// EndTransaction too.
std::string CommitPending();

// The text of a host file of the machine as the machine spells it
// ("C:\VORN\BIN\SETUP.CMD").
std::string DosPathOf(const std::filesystem::path& host);

}  // namespace kernel
