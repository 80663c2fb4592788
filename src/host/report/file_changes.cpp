#include "host/report/file_changes.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <system_error>

#include "platform/kernel/machine.h"
#include "platform/kernel/unique_fd.h"

namespace host {

namespace fs = std::filesystem;

namespace {

// The new file of a write under way: .NAME.kade-PID-XXXXXX beside its target.
bool IsUnfinishedWrite(const std::string& name) {
  return name.size() > 1 && name[0] == '.' && name.find(".kade-") != std::string::npos;
}

// Read in one piece (a stream's byte-wise iterator cost more than the whole
// run on the resource files of a machine).
std::string Contents(const std::string& file) {
  kernel::UniqueFd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat facts {};
  if (!fd.valid() || ::fstat(fd.get(), &facts) != 0) return {};
  std::string bytes;
  bytes.resize(static_cast<std::size_t>(facts.st_size));
  std::size_t done = 0;
  for (;;) {
    if (done == bytes.size()) bytes.resize(done + 4096);  // it grew meanwhile
    const ssize_t got = ::read(fd.get(), bytes.data() + done, bytes.size() - done);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    done += static_cast<std::size_t>(got);
  }
  bytes.resize(done);
  return bytes;
}

}  // namespace

const char* ActionName(FileChange::Action action) {
  switch (action) {
    case FileChange::Action::Created: return "created";
    case FileChange::Action::Changed: return "changed";
    case FileChange::Action::Deleted: return "deleted";
  }
  return "changed";
}

namespace {

// Every regular file below folder (host path) as DOS path below dosFolder;
// with upper, its names in upper case (FAT's, which its driver shows in lower
// case).
// Plain directory reads: std::filesystem's iterators and path arithmetic
// cost more than reading the files.
void ReadFolder(const std::string& folder, const std::string& dosFolder, int depth, DriveFiles* files, bool upper) {
  if (depth > 64) return;
  DIR* listing = ::opendir(folder.c_str());
  if (listing == nullptr) return;
  std::vector<std::pair<std::string, unsigned char>> items;
  while (const dirent* item = ::readdir(listing)) {
    const std::string name = item->d_name;
    if (name != "." && name != "..") items.emplace_back(name, item->d_type);
  }
  ::closedir(listing);
  for (auto& [name, type] : items) {
    const std::string path = folder + "/" + name;
    std::string dosName = name;
    if (upper)
      for (char& c : dosName) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (type == DT_UNKNOWN) {
      struct stat facts {};
      if (::lstat(path.c_str(), &facts) != 0) continue;
      type = S_ISDIR(facts.st_mode) ? DT_DIR : S_ISREG(facts.st_mode) ? DT_REG : DT_LNK;
    }
    if (type == DT_LNK) {
      // A link to a file counts as that file; a linked folder is not entered.
      struct stat facts {};
      if (::stat(path.c_str(), &facts) != 0 || !S_ISREG(facts.st_mode)) continue;
      type = DT_REG;
    }
    if (type == DT_DIR) ReadFolder(path, dosFolder + "\\" + dosName, depth + 1, files, upper);
    else if (type == DT_REG && !IsUnfinishedWrite(name))
      (*files)[dosFolder + "\\" + dosName] = Contents(path);
  }
}

}  // namespace

DriveFiles ReadDriveFiles(const fs::path& machine) {
  DriveFiles files;
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    const std::string drive = machine.string() + "/" + letter;
    struct stat facts {};
    if (::stat(drive.c_str(), &facts) != 0 || !S_ISDIR(facts.st_mode)) continue;
    const bool fat = kernel::MachineMounted() && kernel::CurrentMachine().shortNameDrives.count(letter) != 0;
    ReadFolder(drive, std::string(1, letter) + ":", 0, &files, fat);
  }
  return files;
}

std::vector<FileChange> ChangesBetween(const DriveFiles& before, const DriveFiles& after) {
  std::vector<FileChange> changes;
  auto old = before.begin();
  auto now = after.begin();
  while (old != before.end() || now != after.end()) {
    FileChange change;
    if (now == after.end() || (old != before.end() && old->first < now->first)) {
      change = {old->first, FileChange::Action::Deleted, FileVersion{old->second}, std::nullopt, std::nullopt};
      ++old;
    } else if (old == before.end() || now->first < old->first) {
      change = {now->first, FileChange::Action::Created, std::nullopt, FileVersion{now->second}, std::nullopt};
      ++now;
    } else {
      const bool same = old->second == now->second;
      change = {now->first, FileChange::Action::Changed, FileVersion{old->second}, FileVersion{now->second},
                std::nullopt};
      ++old;
      ++now;
      if (same) continue;
    }
    changes.push_back(std::move(change));
  }
  return changes;
}

}  // namespace host
