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
#include "platform/kernel/machine_files.h"
#include "platform/kernel/machine_state.h"
#include "platform/kernel/pending_files.h"

namespace kernel {

namespace fs = std::filesystem;
using kernel::PendingFile;
using kernel::Transaction;

namespace {

// Holds the single transaction of the process; null means that none is open.
std::unique_ptr<Transaction>& Current() {
  static std::unique_ptr<Transaction> transaction;
  return transaction;
}

// The bytes of a file of the machine; nothing when there is no file (or
// no regular one). A file that is there but cannot be read whole sets
// *error: what a commit changes must be told exactly, or not committed.
std::optional<std::string> ReadBytes(const fs::path& file, unsigned* mode, std::string* error) {
  kernel::UniqueFd fd(OpenMachineFile(file, O_RDONLY));
  struct stat facts {};
  if (!fd.valid()) {
    if (errno != ENOENT && errno != ENOTDIR && error->empty())
      *error = DosPathOf(file) + " cannot be read: " + MachineFileError(errno);
    return std::nullopt;
  }
  if (::fstat(fd.get(), &facts) != 0 || !S_ISREG(facts.st_mode)) return std::nullopt;
  std::string bytes;
  char buffer[65536];
  for (;;) {
    ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      if (error->empty()) *error = DosPathOf(file) + " cannot be read: " + std::strerror(errno);
      return std::nullopt;
    }
    if (got == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  *mode = facts.st_mode & 07777;
  return bytes;
}

// What committing the pending files changes; files rewritten as they were
// are no change. *error tells of a file that could not be read.
std::vector<FileChange> Describe(const Transaction& transaction, std::string* error) {
  std::vector<FileChange> changes;
  for (const auto& file : transaction.pending) {
    FileChange change;
    change.dosPath = kernel::DosPathOf(file->target);
    unsigned oldMode = 0;
    change.oldBytes = ReadBytes(file->target, &oldMode, error);
    if (change.oldBytes) change.oldMode = oldMode;
    if (file->deleted) {
      if (!change.oldBytes) continue;
      change.action = ChangeAction::Deleted;
    } else {
      unsigned newMode = 0;
      change.newBytes = ReadBytes(file->newFile, &newMode, error);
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
    if (!file->newFile.empty() && !file->borrowed) UnlinkMachineFile(file->newFile);
  transaction.pending.clear();
}

// Steps no commit could make stay the machine's, for the next transaction
// (the journal keeps them too).
void KeepUnfinished(Transaction& transaction) {
  if (MountedMachine* machine = MutableMounted(); machine != nullptr && !transaction.options.dryRun)
    machine->unfinished = std::move(transaction.unfinished);
}

void DropStaged(const std::vector<StagedFile>& staged) {
  for (const StagedFile& file : staged) UnlinkMachineFile(file.newFile, Links::None);
}

}  // namespace

// The pointer is borrowed and ends with the transaction, so don't keep it across EndTransaction or
// AbandonTransaction.
Transaction* OpenTransaction() { return Current().get(); }

namespace {

std::string Commit(Transaction* transaction);

}  // namespace

std::string CommitPending() {
  Transaction* transaction = OpenTransaction();
  std::string error = Commit(transaction);
  // Errors add up over the commit points, so EndTransaction also reports a commit that failed
  // before a program start. With no transaction Commit returns an empty string, and the null
  // pointer is not used.
  if (!error.empty()) transaction->errors += (transaction->errors.empty() ? "" : "; ") + error;
  return error;
}

namespace {

std::string Commit(Transaction* transaction) {
  const MountedMachine* machine = Mounted();
  if (transaction == nullptr || transaction->pending.empty() || transaction->options.dryRun || machine == nullptr)
    return {};
  TransactionChanges changes;
  std::string unreadable;
  changes.files = Describe(*transaction, &unreadable);
  if (!unreadable.empty()) {
    DropPending(*transaction);
    return unreadable;
  }

  // Every new file first, so that the journal never names one that is not
  // on the disk whole. Steps an earlier commit could not make come first;
  // they stay the transaction's until a journal holds them again.
  std::vector<JournalStep> earlier;
  for (const JournalStep& step : transaction->unfinished) {
    struct stat facts {};
    if (step.remove || StatMachineFile(step.newFile, &facts, false) == 0) earlier.push_back(step);
  }
  std::vector<JournalStep> steps = earlier;
  for (const auto& file : transaction->pending) {
    if (!file->deleted) {
      UniqueFd fd(OpenMachineFile(file->newFile, O_RDONLY));
      if (!fd.valid() || ::fsync(fd.get()) != 0) {
        std::string error = DosPathOf(file->target) + ": " + MachineFileError(errno);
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
  for (StagedFile& file : staged) {
    file.newFile = fs::absolute(file.newFile).lexically_normal().string();
    file.target = fs::absolute(file.target).lexically_normal().string();
    steps.push_back({false, file.newFile, file.target});
  }
  // The new files' names as well: a flushed file whose folder was not
  // flushed may be gone after a power loss, and the journal would then
  // name a file that is not there.
  std::set<std::string> folders;
  for (const JournalStep& step : steps)
    if (!step.remove) folders.insert(step.newFile.parent_path().string());
  for (const std::string& folder : folders) {
    UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (fd.valid()) ::fsync(fd.get());
  }

  CommitJournal journal(machine->root, StateDirectory(*machine));
  if (!journal.ok() || !journal.Record(steps)) {
    std::string error = journal.error();
    DropPending(*transaction);
    DropStaged(staged);
    // The journal holds what an earlier commit left again, for the next
    // commit or mount.
    if (journal.ok()) journal.Record(earlier);
    transaction->unfinished = std::move(earlier);
    return error;
  }
  transaction->unfinished.clear();
  std::vector<FailedStep> failures = ApplySteps(steps);
  transaction->pending.clear();
  for (FileChange& change : changes.files) transaction->done.files.push_back(std::move(change));
  if (failures.empty()) {
    journal.Clear();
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
  MountedMachine* machine = MutableMounted();
  if (machine == nullptr) return;
  if (!Current()->options.dryRun) {
    Current()->unfinished = std::move(machine->unfinished);
    return;
  }
  // A dry run sees the files as a commit that a crash left would leave
  // them, which any other run finishes first.
  for (const JournalStep& step : machine->unfinished) {
    if (!OnADrive(step.target)) continue;
    auto file = std::make_unique<PendingFile>();
    file->target = step.target;
    file->deleted = step.remove;
    file->newFile = step.remove ? fs::path() : step.newFile;
    file->borrowed = true;
    Current()->pending.push_back(std::move(file));
  }
}

bool TransactionActive() { return Current() != nullptr; }

TransactionEnd EndTransaction() {
  TransactionEnd end;
  Transaction* transaction = Current().get();
  if (transaction == nullptr) return end;
  if (transaction->options.dryRun) {
    std::string unreadable;
    for (FileChange& change : Describe(*transaction, &unreadable)) transaction->done.files.push_back(std::move(change));
    end.error = unreadable;
    DropPending(*transaction);
  } else {
    kernel::CommitPending();
    end.error = transaction->errors;
  }
  end.changes = std::move(transaction->done);
  KeepUnfinished(*transaction);
  Current().reset();
  return end;
}

void AbandonTransaction() {
  if (Transaction* transaction = Current().get()) {
    DropPending(*transaction);
    KeepUnfinished(*transaction);
  }
  Current().reset();
}

}  // namespace kernel
