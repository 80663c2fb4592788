// The transaction of a call: begin, the commit protocol, end.
#include "platform/kernel/transaction.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <set>
#include <string>

#include "platform/kernel/commit_journal.h"
#include "platform/kernel/machine_state.h"
#include "platform/kernel/pending_files.h"

namespace kernel {

namespace fs = std::filesystem;
using kernel::PendingFile;
using kernel::Transaction;

namespace {

std::unique_ptr<Transaction>& Current() {
  static std::unique_ptr<Transaction> transaction;
  return transaction;
}

std::optional<std::string> ReadBytes(const fs::path& file, unsigned* mode) {
  kernel::UniqueFd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat facts {};
  if (!fd.valid() || ::fstat(fd.get(), &facts) != 0 || !S_ISREG(facts.st_mode)) return std::nullopt;
  std::string bytes;
  char buffer[65536];
  for (;;) {
    ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  *mode = facts.st_mode & 07777;
  return bytes;
}

// What committing the pending files changes; files rewritten as they were
// are no change.
std::vector<FileChange> Describe(const Transaction& transaction) {
  std::vector<FileChange> changes;
  for (const auto& file : transaction.pending) {
    FileChange change;
    change.dosPath = kernel::DosPathOf(file->target);
    unsigned oldMode = 0;
    change.oldBytes = ReadBytes(file->target, &oldMode);
    if (change.oldBytes) change.oldMode = oldMode;
    if (file->deleted) {
      if (!change.oldBytes) continue;
      change.action = ChangeAction::Deleted;
    } else {
      unsigned newMode = 0;
      change.newBytes = ReadBytes(file->newFile, &newMode);
      if (!change.newBytes) continue;
      change.newMode = newMode;
      if (change.oldBytes == change.newBytes && change.oldMode == change.newMode) continue;
      change.action = change.oldBytes ? ChangeAction::Changed : ChangeAction::Created;
    }
    changes.push_back(std::move(change));
  }
  return changes;
}

void DropPending(Transaction& transaction) {
  for (const auto& file : transaction.pending)
    if (!file->newFile.empty()) ::unlink(file->newFile.c_str());
  transaction.pending.clear();
}

void DropStaged(const std::vector<StagedFile>& staged) {
  for (const StagedFile& file : staged) ::unlink(file.newFile.c_str());
}

}  // namespace

Transaction* OpenTransaction() { return Current().get(); }

namespace {

std::string Commit(Transaction* transaction);

}  // namespace

std::string CommitPending() {
  Transaction* transaction = OpenTransaction();
  std::string error = Commit(transaction);
  if (!error.empty()) transaction->errors += (transaction->errors.empty() ? "" : "; ") + error;
  return error;
}

namespace {

std::string Commit(Transaction* transaction) {
  const MountedMachine* machine = Mounted();
  if (transaction == nullptr || transaction->pending.empty() || transaction->options.dryRun ||
      machine == nullptr)
    return {};
  TransactionChanges changes;
  changes.files = Describe(*transaction);

  // Every new file first, so that the journal never names one that is not
  // on the disk whole.
  std::vector<JournalStep> steps;
  for (JournalStep& step : transaction->unfinished) {
    struct stat facts {};
    if (step.remove || ::lstat(step.newFile.c_str(), &facts) == 0) steps.push_back(std::move(step));
  }
  transaction->unfinished.clear();
  for (const auto& file : transaction->pending) {
    if (!file->deleted) {
      UniqueFd fd(::open(file->newFile.c_str(), O_RDONLY | O_CLOEXEC));
      if (!fd.valid() || ::fsync(fd.get()) != 0) {
        std::string error = DosPathOf(file->target) + ": " + std::strerror(errno);
        DropPending(*transaction);
        return error;
      }
    }
    steps.push_back({file->deleted, file->newFile, file->target});
  }
  std::vector<StagedFile> staged;
  if (!changes.files.empty() && transaction->options.recorder) {
    try {
      staged = transaction->options.recorder(changes);
    } catch (...) {
      staged.clear();
    }
  }
  for (const StagedFile& file : staged) steps.push_back({false, file.newFile, file.target});
  // The new files' names as well: a flushed file whose folder was not
  // flushed may be gone after a power loss, and the journal would then
  // name a file that is not there.
  std::set<std::string> folders;
  for (const JournalStep& step : steps)
    if (!step.remove) folders.insert(step.newFile.parent_path().string());
  for (const std::string& folder : folders) {
    UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.valid()) ::fsync(fd.get());
  }

  CommitJournal journal(machine->root, StateDirectory(*machine));
  if (!journal.ok() || !journal.Record(steps)) {
    std::string error = journal.error();
    DropPending(*transaction);
    DropStaged(staged);
    return error;
  }
  std::vector<FailedStep> failures = ApplySteps(steps);
  transaction->pending.clear();
  for (FileChange& change : changes.files) transaction->done.files.push_back(std::move(change));
  if (failures.empty()) {
    bool deletes = false;
    for (const JournalStep& step : steps) deletes = deletes || step.remove;
    journal.Clear(deletes);
    return {};
  }
  std::string error;
  for (FailedStep& failure : failures) {
    error += (error.empty() ? "" : "; ") + DosPathOf(failure.step.target) + ": " + failure.error;
    transaction->unfinished.push_back(std::move(failure.step));
  }
  journal.Record(transaction->unfinished);
  return error + " (the next run puts it in place)";
}

}  // namespace

void BeginTransaction(TransactionOptions options) {
  Current() = std::make_unique<Transaction>();
  Current()->options = std::move(options);
}

bool TransactionActive() { return Current() != nullptr; }

TransactionEnd EndTransaction() {
  TransactionEnd end;
  Transaction* transaction = Current().get();
  if (transaction == nullptr) return end;
  if (transaction->options.dryRun) {
    for (FileChange& change : Describe(*transaction)) transaction->done.files.push_back(std::move(change));
    DropPending(*transaction);
  } else {
    kernel::CommitPending();
    end.error = transaction->errors;
  }
  end.changes = std::move(transaction->done);
  Current().reset();
  return end;
}

void AbandonTransaction() {
  if (Transaction* transaction = Current().get()) DropPending(*transaction);
  Current().reset();
}

}  // namespace kernel
