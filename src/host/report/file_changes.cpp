#include "host/report/file_changes.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <time.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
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

std::int64_t Nanoseconds(const timespec& time) {
  return static_cast<std::int64_t>(time.tv_sec) * 1000000000 + time.tv_nsec;
}

FileStamp StampOf(const struct stat& facts) {
  return {static_cast<std::uintmax_t>(facts.st_dev), static_cast<std::uintmax_t>(facts.st_ino),
          static_cast<std::uintmax_t>(facts.st_size), Nanoseconds(facts.st_mtim), Nanoseconds(facts.st_ctim)};
}

// Read in one piece (a stream's byte-wise iterator cost more than the whole
// run on the resource files of a machine), with the stamp of what was read.
ReadBytes Contents(const std::string& file, FileStamp* stamp) {
  ReadBytes bytes;
  kernel::UniqueFd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat facts {};
  if (!fd.valid() || ::fstat(fd.get(), &facts) != 0) return bytes;
  *stamp = StampOf(facts);
  std::size_t room = static_cast<std::size_t>(facts.st_size);
  bytes.data = std::make_unique_for_overwrite<char[]>(room);
  for (;;) {
    if (bytes.size == room) {
      // At its size, one more read tells the end from a file that grew meanwhile.
      char more[4096];
      const ssize_t got = ::read(fd.get(), more, sizeof more);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      room += sizeof more + room;
      std::unique_ptr<char[]> larger = std::make_unique_for_overwrite<char[]>(room);
      std::memcpy(larger.get(), bytes.data.get(), bytes.size);
      std::memcpy(larger.get() + bytes.size, more, static_cast<std::size_t>(got));
      bytes.data = std::move(larger);
      bytes.size += static_cast<std::size_t>(got);
      continue;
    }
    const ssize_t got = ::read(fd.get(), bytes.data.get() + bytes.size, room - bytes.size);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    bytes.size += static_cast<std::size_t>(got);
  }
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

// A file changed this long before a reading began cannot change again with
// the same times: file times come from the kernel's coarse clock, which
// lags the clock by at most a tick (1 to 10 ms).
constexpr std::int64_t kSettledAge = 50'000'000;

// What one reading works with.
struct Reading {
  const DriveFiles* earlier = nullptr;
  std::int64_t began = 0;     // nanoseconds since the epoch
  bool fineTimes = false;     // the drive's file system keeps nanosecond times
  std::uintmax_t device = 0;  // the drive's (a file system mounted below it has its own)
  DriveFiles* files = nullptr;
  bool upper = false;  // a FAT drive: its names in upper case, as FAT keeps them (its driver shows lower case)
};

// File systems that keep the kernel's times to the nanosecond: ext2 to 4,
// tmpfs, XFS, Btrfs. Elsewhere (FAT's 2 s, a FUSE server's own times) no
// stamp speaks for a file's bytes.
bool KeepsFineTimes(const std::string& folder) {
  struct statfs facts {};
  if (::statfs(folder.c_str(), &facts) != 0) return false;
  switch (static_cast<unsigned long>(facts.f_type)) {
    case 0xEF53:      // ext2, ext3, ext4
    case 0x01021994:  // tmpfs
    case 0x58465342:  // XFS
    case 0x9123683E:  // Btrfs
      return true;
    default: return false;
  }
}

void ReadFile(const std::string& path, const std::string& dosPath, const Reading& reading) {
  if (reading.earlier != nullptr) {
    const auto settled = reading.earlier->settled.find(dosPath);
    struct stat facts {};
    if (settled != reading.earlier->settled.end() && ::stat(path.c_str(), &facts) == 0 &&
        StampOf(facts) == settled->second) {
      reading.files->files.emplace(dosPath, std::nullopt);
      return;
    }
  }
  FileStamp stamp;
  ReadBytes bytes = Contents(path, &stamp);
  const bool read = stamp.inode != 0 && stamp.size == bytes.size;  // whole, and not changed while read
  if (reading.fineTimes && stamp.device == reading.device && read && stamp.changed < reading.began - kSettledAge)
    reading.files->settled.emplace(dosPath, stamp);
  reading.files->files.emplace(dosPath, std::move(bytes));
}

// Every regular file below folder (host path) as DOS path below dosFolder.
// Plain directory reads: std::filesystem's iterators and path arithmetic
// cost more than reading the files.
void ReadFolder(const std::string& folder, const std::string& dosFolder, int depth, const Reading& reading) {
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
    std::string dosName = name;
    if (reading.upper)
      for (char& c : dosName) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (type == DT_DIR) ReadFolder(path, dosFolder + "\\" + dosName, depth + 1, reading);
    else if (type == DT_REG && !IsUnfinishedWrite(name))
      ReadFile(path, dosFolder + "\\" + dosName, reading);
  }
}

}  // namespace

DriveFiles ReadDriveFiles(const fs::path& machine, const DriveFiles* earlier) {
  DriveFiles files;
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    const std::string drive = machine.string() + "/" + letter;
    struct stat facts {};
    if (::stat(drive.c_str(), &facts) != 0 || !S_ISDIR(facts.st_mode)) continue;
    const bool fat = kernel::MachineMounted() && kernel::CurrentMachine().shortNameDrives.count(letter) != 0;
    const Reading reading{
        earlier, Nanoseconds(now), KeepsFineTimes(drive), static_cast<std::uintmax_t>(facts.st_dev), &files, fat};
    ReadFolder(drive, std::string(1, letter) + ":", 0, reading);
  }
  return files;
}

std::vector<FileChange> ChangesBetween(const DriveFiles& earlier, const DriveFiles& later) {
  const auto& before = earlier.files;
  const auto& after = later.files;
  std::vector<FileChange> changes;
  auto old = before.begin();
  auto now = after.begin();
  auto bytes = [](const std::optional<ReadBytes>& read) {
    return FileVersion{read ? std::string(read->view()) : std::string()};
  };
  while (old != before.end() || now != after.end()) {
    FileChange change;
    if (now == after.end() || (old != before.end() && old->first < now->first)) {
      change = {old->first, FileChange::Action::Deleted, bytes(old->second), std::nullopt, std::nullopt};
      ++old;
    } else if (old == before.end() || now->first < old->first) {
      change = {now->first, FileChange::Action::Created, std::nullopt, bytes(now->second), std::nullopt};
      ++now;
    } else {
      // Most files of a run are the same: their bytes are not copied.
      if (!now->second || (old->second && old->second->view() == now->second->view())) {
        ++old;
        ++now;
        continue;
      }
      change = {now->first, FileChange::Action::Changed, bytes(old->second), bytes(now->second), std::nullopt};
      ++old;
      ++now;
    }
    changes.push_back(std::move(change));
  }
  return changes;
}

}  // namespace host
