#include "platform/kernel/creation_record.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>
#include <system_error>
#include <vector>

#include "platform/kernel/machine_files.h"
#include "platform/kernel/machine_state.h"

namespace kernel {

namespace fs = std::filesystem;

namespace {

constexpr const char* kRecordFolder = "created";

// Removes target when it is an empty regular file.
void RemoveIfEmpty(const fs::path& target, Links links) {
  struct stat facts {};
  if (StatMachineFile(target, &facts, false, links) == 0 && S_ISREG(facts.st_mode) && facts.st_size == 0)
    UnlinkMachineFile(target, links);
}

// The process id a record's name starts with, or 0.
pid_t OwnerOf(const std::string& name) {
  pid_t pid = 0;
  std::size_t at = 0;
  for (; at < name.size() && name[at] >= '0' && name[at] <= '9' && pid < 100000000; ++at)
    pid = pid * 10 + (name[at] - '0');
  return at > 0 && at < name.size() && name[at] == '-' ? pid : 0;
}

// Records of files closed empty, dropped when the process ends normally; a
// process that ends without its exit handlers leaves them to the next mount.
std::vector<fs::path>& RecordsUntilExit() {
  static std::vector<fs::path> records;
  return records;
}

struct DropRecordsAtExit {
  ~DropRecordsAtExit() {
    for (const fs::path& record : RecordsUntilExit())
      if (MachineMounted()) UnlinkMachineFile(record, Links::None);
  }
};

}  // namespace

bool RecordCreation(const fs::path& target, CreationRecord* creation) {
  const MountedMachine* machine = Mounted();
  if (machine == nullptr) return false;
  static std::atomic<unsigned long> counter{0};
  fs::path folder = StateDirectory(*machine) / kRecordFolder;
  if (MakeMachineFolders(folder) != 0) return false;
  fs::path record = folder / (std::to_string(::getpid()) + "-" + std::to_string(counter++));
  int fd = OpenMachineFile(record, O_WRONLY | O_CREAT | O_TRUNC, 0644, Links::None);
  if (fd < 0) return false;
  const std::string text = target.string();
  // On the disk before the file it names: after a power loss the record
  // must be there, whole, for any empty file the creator left.
  bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::fsync(fd) == 0;
  ::close(fd);
  written = written && FlushMachineFolder(folder, Links::None) == 0;
  if (!written) {
    UnlinkMachineFile(record, Links::None);
    return false;
  }
  creation->record = record;
  creation->target = target;
  return true;
}

void ForgetCreation(CreationRecord* creation) {
  if (creation->active()) UnlinkMachineFile(creation->record, Links::None);
  *creation = CreationRecord{};
}

void KeepCreationUntilExit(CreationRecord* creation) {
  if (!creation->active()) return;
  // The list first, so that it outlives the guard that empties it.
  std::vector<fs::path>& records = RecordsUntilExit();
  static DropRecordsAtExit dropAtExit;
  records.push_back(creation->record);
  *creation = CreationRecord{};
}

void UndoCreation(CreationRecord* creation) {
  if (creation->active()) RemoveIfEmpty(creation->target, Links::OnDrive);
  ForgetCreation(creation);
}

void UndoStrayCreations(const fs::path& stateDirectory) {
  const fs::path folder = stateDirectory / kRecordFolder;
  std::vector<FolderEntry> entries;
  if (!ListMachineFolder(folder, &entries, Links::None)) return;
  const MountedMachine* machine = Mounted();
  for (const FolderEntry& entry : entries) {
    const fs::path record = folder / entry.name;
    // Under the run lock, held alone, every record is of a process that is
    // gone, but this one's (files it closed empty, until it ends).
    pid_t owner = OwnerOf(entry.name);
    if (owner <= 0 || owner == ::getpid() || entry.type != DT_REG) continue;
    std::string target;
    if (UniqueFd fd(OpenMachineFile(record, O_RDONLY, 0, Links::None)); fd.valid()) {
      char buffer[4096];
      ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
      if (got > 0) target.assign(buffer, static_cast<std::size_t>(got));
    }
    // Only files on the machine's drives, reached through no link.
    const fs::path file(target);
    ParentFolder parent;
    if (machine != nullptr && !target.empty() && file.lexically_normal() == file && OnADrive(file) &&
        OpenParentFolder(file, &parent, Links::None))
      RemoveIfEmpty(file, Links::None);
    else if (!target.empty())
      NoticeRefusal("a creation record names " + target + ", outside the drives or reached through a link: left alone");
    UnlinkMachineFile(record, Links::None);
  }
}

}  // namespace kernel
