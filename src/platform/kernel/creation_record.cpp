#include "platform/kernel/creation_record.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "platform/kernel/machine_state.h"

namespace kernel {

namespace fs = std::filesystem;

namespace {

constexpr const char* kRecordFolder = "created";

// Removes target when it is an empty regular file.
void RemoveIfEmpty(const fs::path& target) {
  struct stat facts {};
  if (::lstat(target.c_str(), &facts) == 0 && S_ISREG(facts.st_mode) && facts.st_size == 0)
    ::unlink(target.c_str());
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
    for (const fs::path& record : RecordsUntilExit()) ::unlink(record.c_str());
  }
};

}  // namespace

bool RecordCreation(const fs::path& target, CreationRecord* creation) {
  const MountedMachine* machine = Mounted();
  if (machine == nullptr) return false;
  static std::atomic<unsigned long> counter{0};
  fs::path folder = StateDirectory(*machine) / kRecordFolder;
  std::error_code error;
  fs::create_directories(folder, error);
  fs::path record = folder / (std::to_string(::getpid()) + "-" + std::to_string(counter++));
  int fd = ::open(record.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const std::string text = target.string();
  bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  ::close(fd);
  if (!written) {
    ::unlink(record.c_str());
    return false;
  }
  creation->record = record;
  creation->target = target;
  return true;
}

void ForgetCreation(CreationRecord* creation) {
  if (creation->active()) ::unlink(creation->record.c_str());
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
  if (creation->active()) RemoveIfEmpty(creation->target);
  ForgetCreation(creation);
}

void UndoStrayCreations(const fs::path& stateDirectory) {
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(stateDirectory / kRecordFolder, error)) {
    pid_t owner = OwnerOf(entry.path().filename().string());
    if (owner <= 0 || owner == ::getpid()) continue;
    if (::kill(owner, 0) == 0 || errno != ESRCH) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::string target((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Only files of this machine: the machine folder holds the state folder.
    const std::string machineRoot = stateDirectory.parent_path().string() + "/";
    if (target.compare(0, machineRoot.size(), machineRoot) == 0) RemoveIfEmpty(target);
    ::unlink(entry.path().c_str());
  }
}

}  // namespace kernel
