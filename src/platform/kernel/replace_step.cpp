/*
 * Gives a target new content by way of a second file. BeginReplacement creates and fills it,
 * CommitReplacement puts it on disk and renames it into place, and AbandonReplacement unlinks it;
 * the Replacement passed between them carries the descriptor and the path. The sweeps know
 * leftovers by the form of their names, so the names BeginReplacement builds and the tests that
 * recognise them must change together.
 */
#include "platform/kernel/replace_step.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <random>
#include <string>
#include <system_error>

#include "platform/kernel/host_errors.h"
#include "platform/kernel/machine_files.h"
#include "platform/kernel/pending_files.h"
#include "platform/kernel/short_names.h"

namespace kernel {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kMarker = ".kade-";

std::string RandomSuffix(std::string_view letters = "abcdefghijklmnopqrstuvwxyz0123456789") {
  static std::mt19937_64 generator{std::random_device{}() ^ static_cast<std::uint64_t>(::getpid())};
  std::string suffix;
  for (int i = 0; i < 6; ++i) suffix += letters[generator() % letters.size()];
  return suffix;
}

// Reads at its own offset, so the position of from neither matters nor moves. A short write is
// continued: if 40000 of 65536 bytes went out, the next write starts at buffer + 40000 with 25536
// left.
bool CopyContent(int from, int to) {
  char buffer[65536];
  off_t offset = 0;
  for (;;) {
    ssize_t got = ::pread(from, buffer, sizeof buffer, offset);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) return true;
    for (ssize_t done = 0; done < got;) {
      ssize_t put = ::write(to, buffer + done, static_cast<std::size_t>(got - done));
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) return false;
      done += put;
    }
    offset += got;
  }
}

// The length of a new file's name after its target's, when name is one
// (.NAME.kade-PID-XXXXXX): the marker, digits, a dash, six letters.
bool EndsAsNewFile(std::string_view tail) {
  if (!tail.starts_with(kMarker)) return false;
  tail.remove_prefix(kMarker.size());
  std::size_t dash = tail.find('-');
  // For .kade-1234-ab12cd the tail is now 1234-ab12cd: dash is 4, and 11 - 4 - 1 gives the 6
  // wanted. What the six characters are is not checked.
  if (dash == 0 || dash == std::string_view::npos || dash > 10 || tail.size() - dash - 1 != 6) return false;
  for (std::size_t i = 0; i < dash; ++i)
    if (tail[i] < '0' || tail[i] > '9') return false;
  return true;
}

// Whether name is some target's new file.
bool AnyNewFileName(std::string_view name) {
  if (ShortNewFileOwner(name) != 0) return true;
  if (name.size() < 2 || name[0] != '.') return false;
  // The last marker counts, since the target's own name may contain one; at least one character
  // must stand between the leading dot and it.
  std::size_t marker = name.rfind(kMarker);
  return marker != std::string_view::npos && marker >= 2 && EndsAsNewFile(name.substr(marker));
}

}  // namespace

bool IsNewFileName(const std::string& name, const std::string& targetName) {
  // On a FAT drive the new file's 8.3 name cannot carry its target's.
  if (ShortNewFileOwner(name) != 0) return true;
  return name.size() > targetName.size() + 1 && name[0] == '.' && name.compare(1, targetName.size(), targetName) == 0 &&
         EndsAsNewFile(std::string_view(name).substr(targetName.size() + 1));
}

USHORT BeginReplacement(const fs::path& target, int oldContent, Replacement* replacement) {
  struct stat old {};
  bool hadTarget = StatAsSeen(target, &old) == 0;
  std::string stem = "." + target.filename().string() + std::string(kMarker) + std::to_string(::getpid()) + "-";
  int lastError = EEXIST;
  const fs::path directory = NewFileDirectory(target);
  const bool shortNames = OnShortNameDrive(directory);
  for (int attempt = 0; attempt < 100; ++attempt) {
    fs::path file =
        directory / (shortNames ? ShortNewFileName(::getpid(), RandomSuffix("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"))
                                : stem + RandomSuffix());
    UniqueFd fd(OpenMachineFile(file, O_RDWR | O_CREAT | O_EXCL, 0666));
    if (!fd.valid()) {
      lastError = errno;
      // A name already taken costs one of the 100 attempts; another error ends the loop and is
      // returned.
      if (lastError == EEXIST) continue;
      break;
    }
    // The umask cuts the mode given at creation, so the target's permission bits are set
    // explicitly.
    bool ready = (!hadTarget || ::fchmod(fd.get(), old.st_mode & 07777) == 0) &&
                 (oldContent < 0 || CopyContent(oldContent, fd.get()));
    if (!ready) {
      int error = errno;
      UnlinkMachineFile(file);
      return WriteErrorFromErrno(error);
    }
    replacement->file = file;
    replacement->fd = std::move(fd);
    return NO_ERROR;
  }
  return WriteErrorFromErrno(lastError);
}

USHORT CommitReplacement(Replacement* replacement, const fs::path& target, bool mayReplace) {
  if (!replacement->active()) return NO_ERROR;
  // The content must be on disk before the rename, or a crash could leave the target's name on a
  // file without its data. errno is saved after each step because the clean-up below may overwrite
  // it.
  int result = ::fsync(replacement->fd.get());
  int error = errno;
  if (result == 0) {
    // Ownership is given up first, so that AbandonReplacement does not close the same descriptor
    // again if this close fails.
    result = ::close(replacement->fd.release());
    error = errno;
  }
  if (result == 0) {
    result = RenameMachineFile(replacement->file, target, mayReplace ? 0 : RENAME_NOREPLACE);
    error = errno;
  }
  if (result != 0) {
    AbandonReplacement(replacement);
    return error == EEXIST ? ERROR_FILE_EXISTS : WriteErrorFromErrno(error);
  }
  // The file now bears the target's name; with the path cleared, a later AbandonReplacement
  // unlinks nothing.
  replacement->file.clear();
  FlushMachineFolder(target.parent_path());
  return NO_ERROR;
}

void AbandonReplacement(Replacement* replacement) {
  replacement->fd.Reset();
  if (!replacement->file.empty()) UnlinkMachineFile(replacement->file);
  replacement->file.clear();
}

// Paths in kept are compared as spelled, so they must begin with directory in the same spelling to
// protect their files.
void RemoveStrayReplacements(const fs::path& directory, const std::vector<fs::path>& kept) {
  std::vector<FolderEntry> entries;
  if (!ListMachineFolder(directory, &entries, Links::None)) return;
  for (const FolderEntry& entry : entries) {
    const fs::path file = directory / entry.name;
    if (entry.type == DT_DIR) {
      RemoveStrayReplacements(file, kept);
    } else if (entry.type == DT_REG && AnyNewFileName(entry.name) &&
               std::find(kept.begin(), kept.end(), file) == kept.end()) {
      UnlinkMachineFile(file, Links::None);
    }
  }
}

void RemoveStrayReplacementsIn(const fs::path& directory, const std::vector<fs::path>& kept) {
  // Names are looked at as listed: of a folder of many files few are strays.
  std::vector<fs::path> strays;
  auto visit = [&](std::string_view name, unsigned char type) {
    if (type == DT_REG && AnyNewFileName(name)) strays.push_back(directory / name);
  };
  // A listing that fails removes nothing, and removal waits until the folder has been read to its
  // end.
  if (!VisitMachineFolder(directory, visit, Links::None)) return;
  for (const fs::path& file : strays)
    if (std::find(kept.begin(), kept.end(), file) == kept.end()) UnlinkMachineFile(file, Links::None);
}

}  // namespace kernel
