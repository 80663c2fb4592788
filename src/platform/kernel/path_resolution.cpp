// X:\A\B names MACHINE/X/A/B. Existing components are matched without regard
// to letter case, so that the module's upper-case names find files created
// in any case; "." and ".." stay inside the drive's folder, and a link that
// leads out of the machine's drive folders is refused.
#include "platform/kernel/path_resolution.h"

#include <cctype>
#include <system_error>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include "platform/kernel/machine_files.h"
#include "platform/kernel/machine_state.h"
#include "platform/kernel/pending_files.h"
#include "platform/kernel/short_names.h"

namespace kernel {

namespace fs = std::filesystem;

namespace {

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

struct Match {
  std::string name;
  struct stat facts {};  // of the entry itself, not where a link leads
  bool exists = false;
};

// The entry of directory that is name in some letter case; name itself when
// it exists as written or nothing matches (then not existing).
Match MatchComponent(const fs::path& directory, const std::string& name) {
  Match match{name};
  if (StatMachineFile(directory / name, &match.facts, false) == 0) {
    match.exists = true;
    return match;
  }
  std::vector<FolderEntry> entries;
  ListMachineFolder(directory, &entries);
  for (const FolderEntry& entry : entries) {
    if (!SameIgnoringCase(entry.name, name)) continue;
    match.name = entry.name;
    match.exists = StatMachineFile(directory / entry.name, &match.facts, false) == 0;
    return match;
  }
  return match;
}

// The same below a folder reached through no link, by its descriptor.
Match MatchBelow(int folder, const std::string& name) {
  Match match{name};
  if (::fstatat(folder, name.c_str(), &match.facts, AT_SYMLINK_NOFOLLOW) == 0) {
    match.exists = true;
    return match;
  }
  const int fd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return match;
  DIR* listing = ::fdopendir(fd);
  if (listing == nullptr) {
    ::close(fd);
    return match;
  }
  while (const struct dirent* entry = ::readdir(listing)) {
    if (!SameIgnoringCase(entry->d_name, name)) continue;
    match.name = entry->d_name;
    match.exists = ::fstatat(folder, entry->d_name, &match.facts, AT_SYMLINK_NOFOLLOW) == 0;
    break;
  }
  ::closedir(listing);
  return match;
}

// The components of a path below its drive, joined by '/', without "."
// and ".." ("A\\.\\B\\..\\C" is "A/C"; ".." at the drive's top stays there).
std::string DrivePath(std::string_view path) {
  std::string joined;
  joined.reserve(path.size());
  for (std::size_t start = 0; start <= path.size();) {
    std::size_t end = start;
    while (end < path.size() && !IsSeparator(path[end])) ++end;
    const std::string_view part = path.substr(start, end - start);
    if (part == "..") {
      const std::size_t slash = joined.rfind('/');
      joined.resize(slash == std::string::npos ? 0 : slash);
    } else if (!part.empty() && part != ".") {
      if (!joined.empty()) joined += '/';
      joined += part;
    }
    start = end + 1;
  }
  return joined;
}

// folder/name as text, with one separator between them.
std::string Below(const fs::path& folder, char drive, std::string_view relative) {
  const std::string& base = folder.native();
  std::string text;
  text.reserve(base.size() + relative.size() + 3);
  text += base;
  if (text.empty() || text.back() != '/') text += '/';
  text += drive;
  if (!relative.empty()) {
    text += '/';
    text += relative;
  }
  return text;
}

// Whether the file, with every link resolved, lies in a drive folder of the
// machine: its deepest part that exists is reached below the drive folders.
bool InsideDriveFolders(const fs::path& file) {
  fs::path existing = file;
  struct stat facts {};
  while (StatMachineFile(existing, &facts, true) != 0) {
    if (errno != ENOENT && errno != ENOTDIR) return false;
    if (!OnADrive(existing.parent_path())) return true;  // the drive's folder itself
    existing = existing.parent_path();
  }
  return true;
}

// Resolve's way for a path that differs in letter case from what exists,
// names something missing or passes a link: one component at a time.
// False, with result's error set, when the path does not resolve.
bool ResolveByComponents(MountedMachine& machine, char drive, const std::string& relative, Resolution* result) {
  std::string file = Below(machine.root, drive, {});
  std::string canonical = Below(machine.canonicalRoot, drive, {});
  // Until a link is met, each folder is reached from the one above it, by
  // its descriptor; past a link, by its path below the drive's folder,
  // which follows links that stay on the drives.
  int folder = DriveFolder(machine, drive);
  UniqueFd reached;
  bool linkFree = true;
  bool parentExists = true;
  const bool shortNames = machine.description.shortNameDrives.count(drive) != 0;
  for (std::size_t start = 0; start < relative.size();) {
    std::size_t slash = relative.find('/', start);
    if (slash == std::string::npos) slash = relative.size();
    const std::string component = relative.substr(start, slash - start);
    start = slash + 1;
    Match match = !parentExists ? Match{component}
                  : linkFree    ? MatchBelow(folder, component)
                                : MatchComponent(fs::path(file), component);
    // A name that FAT cannot hold is refused before anything is made of it.
    if (shortNames && !match.exists && !IsShortName(component)) {
      result->error = ERROR_FILENAME_EXCED_RANGE;
      return false;
    }
    file += '/';
    file += match.name;
    canonical += '/';
    canonical += match.name;
    if (!parentExists) continue;
    if (match.exists && S_ISLNK(match.facts.st_mode)) {
      linkFree = false;
      struct stat target {};
      parentExists = StatMachineFile(fs::path(file), &target, true) == 0 && S_ISDIR(target.st_mode);
    } else {
      parentExists = match.exists && S_ISDIR(match.facts.st_mode);
      if (parentExists && linkFree) {
        reached.Reset(::openat(folder, match.name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        folder = reached.get();
        parentExists = reached.valid();
      }
    }
  }
  // A path that passes no link stays in the drive's folder by construction
  // ("." and ".." are taken away above); one that passes a link is checked
  // where the links lead.
  if (!linkFree && !InsideDriveFolders(fs::path(file))) {
    result->error = ERROR_PATH_NOT_FOUND;
    return false;
  }
  if (linkFree) result->canonical = std::move(canonical);
  result->host = std::move(file);
  return true;
}

}  // namespace

char BareDrive(std::string_view dosPath) {
  if (dosPath.size() == 2 && dosPath[1] == ':' && std::isalpha(static_cast<unsigned char>(dosPath[0])) &&
      static_cast<unsigned char>(dosPath[0]) < 128)
    return static_cast<char>(std::toupper(static_cast<unsigned char>(dosPath[0])));
  return 0;
}

Resolution Resolve(std::string_view dosPath) {
  Resolution result;
  const MountedMachine* machine = Mounted();
  if (machine == nullptr) {
    result.error = ERROR_PATH_NOT_FOUND;
    return result;
  }
  result.drive = machine->description.bootDrive;
  if (dosPath.size() >= 2 && dosPath[1] == ':') {
    unsigned char letter = static_cast<unsigned char>(dosPath[0]);
    if (letter > 127 || !std::isalpha(letter)) {
      result.error = ERROR_INVALID_DRIVE;
      return result;
    }
    result.drive = static_cast<char>(std::toupper(letter));
    dosPath.remove_prefix(2);
  }
  // A drive folder may be a mount point, never a link.
  if (dosPath.find('\0') != std::string_view::npos || DriveFolder(*MutableMounted(), result.drive) < 0) {
    result.error = ERROR_INVALID_DRIVE;
    return result;
  }
  const std::string relative = DrivePath(dosPath);
  // Most paths name, letter for letter, files and folders that exist, and
  // pass no link: one look below the drive's folder tells so, and then
  // nothing more needs to be asked.
  struct stat facts {};
  if (!relative.empty() && StatOnDriveThroughNoLink(result.drive, relative.c_str(), &facts) == 0 &&
      !S_ISLNK(facts.st_mode)) {
    result.host = Below(machine->root, result.drive, relative);
    result.canonical = Below(machine->canonicalRoot, result.drive, relative);
  } else if (!ResolveByComponents(*MutableMounted(), result.drive, relative, &result)) {
    return result;
  }
  const fs::path& file = result.host;
  // A file the open transaction created is not on the disk yet: it is the
  // one that this name means in any letter case.
  if (const PendingFile* pending = FindPending(file); pending != nullptr && pending->target != file) {
    result.host = pending->target;
    result.canonical = pending->canonical;
  }
  return result;
}

}  // namespace kernel
