/*
 * Keeps track of what the open transaction will do to files at its commit, and answers questions
 * about a path as if that were already done. Staging a replacement or a deletion records it in one
 * entry per target, and the lookups ask those entries before the disk. Staging needs an open
 * transaction, while the lookups fall back to the disk without one. Entries also hold share locks,
 * which can be let go for a while and taken again.
 */
#include "platform/kernel/pending_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <system_error>

#include "platform/kernel/host_errors.h"
#include "platform/kernel/machine_files.h"
#include "platform/kernel/machine_state.h"

namespace kernel {

namespace fs = std::filesystem;

namespace {

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// An entry found under another letter case is reused and keeps its first spelling. The entries are
// held by pointer, so a reference returned here survives growth of the list, but not removal of
// its entry.
PendingFile& PendingFor(Transaction& transaction, const fs::path& target, const fs::path& canonical) {
  if (PendingFile* file = FindPending(target)) return *file;
  auto file = std::make_unique<PendingFile>();
  file->target = target;
  file->canonical = canonical;
  transaction.pending.push_back(std::move(file));
  return *transaction.pending.back();
}

// Looks at the entry itself, so a link that leads nowhere still counts as existing.
bool ExistsOnDisk(const fs::path& host) {
  struct stat facts {};
  return StatMachineFile(host, &facts, false) == 0;
}

}  // namespace

PendingFile* FindPending(const fs::path& host) {
  Transaction* transaction = OpenTransaction();
  if (transaction == nullptr) return nullptr;
  // Host paths are made by Resolve, one separator between components, so
  // their texts compare as the paths do.
  const std::string_view text = host.native();
  // Only the last component is compared without regard to case; the folders must match exactly.
  // With /m/C/A/x.txt pending, /m/C/A/X.TXT finds it and /m/C/a/X.TXT does not.
  const std::size_t slash = text.rfind('/');
  for (auto& file : transaction->pending) {
    const std::string_view target = file->target.native();
    if (target == text) return file.get();
    if (slash != std::string_view::npos && target.size() == text.size() &&
        target.compare(0, slash + 1, text.substr(0, slash + 1)) == 0 && target.find('/', slash + 1) == target.npos &&
        SameName(target.substr(slash + 1), text.substr(slash + 1)))
      return file.get();
  }
  return nullptr;
}

// Answers in the manner of stat: a staged deletion gives ENOENT although the old file is still on
// the disk, and a staged replacement gives the facts of its new file.
int StatAsSeen(const fs::path& host, struct stat* facts) {
  if (PendingFile* file = FindPending(host)) {
    if (file->deleted) {
      errno = ENOENT;
      return -1;
    }
    return StatMachineFile(file->newFile, facts, true);
  }
  return StatMachineFile(host, facts, true);
}

// The result refers either to the entry's path or to the argument, so it must outlive neither. A
// deleted file gives back its own path; StatAsSeen is what tells of the deletion.
const fs::path& ContentAsSeen(const fs::path& host) {
  PendingFile* file = FindPending(host);
  return file != nullptr && !file->deleted ? file->newFile : host;
}

// New content goes beside its target, except in a dry run, where it goes to the staging folder of
// the mount's state and the target's folder gains no file.
fs::path NewFileDirectory(const fs::path& target) {
  Transaction* transaction = OpenTransaction();
  const MountedMachine* machine = Mounted();
  if (transaction == nullptr || !transaction->options.dryRun || machine == nullptr) return target.parent_path();
  fs::path staging = StateDirectory(*machine) / "staging";
  MakeMachineFolders(staging);
  return staging;
}

USHORT StageReplacement(const fs::path& target, const fs::path& canonical, Replacement* replacement, UniqueFd shareLock,
                        const ShareRequest& share) {
  Transaction* transaction = OpenTransaction();
  // The content is written now; its flush waits for the commit, which then
  // finds it under way.
  ::sync_file_range(replacement->fd.get(), 0, 0, SYNC_FILE_RANGE_WRITE);
  // The descriptor is released first, so that its owner does not close the same number again.
  // Closing can report a late write error, and errno is read before the cleanup can change it.
  if (::close(replacement->fd.release()) != 0) {
    USHORT error = WriteErrorFromErrno(errno);
    AbandonReplacement(replacement);
    return error;
  }
  PendingFile& file = PendingFor(*transaction, target, canonical);
  // A second replacement of the same target supersedes the first, whose file is removed unless it
  // was only borrowed.
  if (!file.newFile.empty() && !file.borrowed) UnlinkMachineFile(file.newFile);
  file.borrowed = false;
  file.newFile = replacement->file;
  file.deleted = false;
  // The entry owns the new file from here on; the replacement must no longer name it.
  replacement->file.clear();
  if (shareLock.valid()) file.shares.push_back({share, std::move(shareLock)});
  return NO_ERROR;
}

void StageDeletion(const fs::path& target, const fs::path& canonical) {
  Transaction* transaction = OpenTransaction();
  PendingFile& file = PendingFor(*transaction, target, canonical);
  if (!file.newFile.empty() && !file.borrowed) UnlinkMachineFile(file.newFile);
  file.borrowed = false;
  file.newFile.clear();
  // The reference to the entry is dead once it is erased, so the function returns without touching
  // it again.
  if (!ExistsOnDisk(file.target)) {
    // Created by this transaction and gone again: nothing to commit.
    for (auto it = transaction->pending.begin(); it != transaction->pending.end(); ++it) {
      if (it->get() == &file) {
        transaction->pending.erase(it);
        break;
      }
    }
    return;
  }
  file.deleted = true;
  // No other handle may change it before the commit.
  ShareRequest share{.write = true, .denyWrite = true};
  UniqueFd lock = TakeShare(file.target, share, file.canonical);
  if (lock.valid()) file.shares.push_back({share, std::move(lock)});
}

// The requests stay in the entry while the locks are gone, so the destructor can take the same
// ones again. The entry must stay in the transaction for the life of this object.
ParkedShares::ParkedShares(const fs::path& host) : file_(FindPending(host)) {
  if (file_ == nullptr) return;
  for (HeldShare& share : file_->shares) share.lock.Reset();
}

ParkedShares::~ParkedShares() {
  if (file_ == nullptr) return;
  for (HeldShare& share : file_->shares) share.lock = TakeShare(file_->target, share.request, file_->canonical);
}

std::string DosPathOf(const fs::path& host) {
  const MountedMachine* machine = Mounted();
  if (machine == nullptr) return host.string();
  fs::path relative = host.lexically_relative(machine->root);
  auto part = relative.begin();
  if (part == relative.end()) return host.string();
  std::string text = part->string() + ":";
  // FAT keeps its names in upper case, which the guest's driver shows in
  // lower case; the machine spells them as FAT keeps them.
  const bool fat = text.size() == 2 && machine->description.shortNameDrives.count(text[0]) != 0;
  for (++part; part != relative.end(); ++part) {
    std::string name = part->string();
    if (fat)
      for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    text += "\\" + name;
  }
  if (text.size() == 2) text += "\\";
  return text;
}

}  // namespace kernel
