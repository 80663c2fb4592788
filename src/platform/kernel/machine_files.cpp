#include "platform/kernel/machine_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "platform/kernel/machine_state.h"

namespace kernel {

namespace fs = std::filesystem;

namespace {

// openat2 below folder. Without it (an old kernel), one component at a
// time with O_NOFOLLOW: then no link is followed at all.
int OpenBelow(int folder, const std::string& relative, int flags, mode_t mode, bool noLinks) {
  const std::string path = relative.empty() ? "." : relative;
  struct open_how how {};
  how.flags = static_cast<unsigned long long>(flags | O_CLOEXEC);
  how.mode = (flags & O_CREAT) != 0 ? mode : 0;
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS | (noLinks ? RESOLVE_NO_SYMLINKS : 0);
  for (int attempt = 0; attempt < 8; ++attempt) {
    long fd = ::syscall(SYS_openat2, folder, path.c_str(), &how, sizeof how);
    if (fd >= 0) return static_cast<int>(fd);
    // EAGAIN: a rename elsewhere raced a ".." of the walk; it is safe to try again.
    if (errno != EAGAIN) break;
  }
  if (errno != ENOSYS) return -1;
  std::vector<std::string> names;
  for (const fs::path& part : fs::path(path)) {
    std::string name = part.string();
    if (name.empty() || name == ".") continue;
    if (name == "..") {
      errno = EXDEV;
      return -1;
    }
    names.push_back(name);
  }
  if (names.empty()) return ::openat(folder, ".", flags | O_CLOEXEC | O_NOFOLLOW, mode);
  UniqueFd at;
  for (std::size_t i = 0; i + 1 < names.size(); ++i) {
    int next =
        ::openat(at.valid() ? at.get() : folder, names[i].c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (next < 0) return -1;
    at.Reset(next);
  }
  return ::openat(at.valid() ? at.get() : folder, names.back().c_str(), flags | O_CLOEXEC | O_NOFOLLOW, mode);
}

struct Anchor {
  int folder = -1;
  std::string relative;  // below folder
  char drive = 0;        // the drive's letter; 0 for the state folder
};

// The drive folder or the state folder that host lies below.
bool AnchorOf(const fs::path& host, Anchor* anchor) {
  MountedMachine* machine = MutableMounted();
  if (machine == nullptr) {
    errno = ENOENT;
    return false;
  }
  const std::string& text = host.native();
  auto below = [&text](const std::string& folder) {
    return !folder.empty() && text.size() > folder.size() && text.compare(0, folder.size(), folder) == 0 &&
           text[folder.size()] == '/';
  };
  const std::string& state = machine->stateDirectory.native();
  if (text == state || below(state)) {
    anchor->folder = machine->state.get();
    anchor->relative = text == state ? "" : text.substr(state.size() + 1);
    if (anchor->folder < 0) errno = ENOENT;
    return anchor->folder >= 0;
  }
  const std::string& root = machine->root.native();
  if (text == root) {
    anchor->folder = machine->rootFolder.get();
    anchor->relative.clear();
    return true;
  }
  if (!below(root)) {
    errno = EXDEV;
    return false;
  }
  std::string rest = text.substr(root.size() + 1);
  std::size_t slash = rest.find('/');
  std::string first = rest.substr(0, slash);
  anchor->relative = slash == std::string::npos ? "" : rest.substr(slash + 1);
  if (first == ".kade") {
    anchor->folder = machine->machineState.get();
    if (anchor->folder < 0) errno = ENOENT;
    return anchor->folder >= 0;
  }
  if (first.size() == 1 && first[0] >= 'A' && first[0] <= 'Z') {
    anchor->folder = DriveFolder(*machine, first[0]);
    anchor->drive = first[0];
    if (anchor->folder < 0) errno = ENOENT;
    return anchor->folder >= 0;
  }
  errno = EXDEV;
  return false;
}

// Whether an open descriptor lies in a drive folder of the machine: for a
// path whose links lead to another drive, which the walk below one drive's
// folder cannot follow.
bool InOneOfTheDrives(int fd) {
  const MountedMachine* machine = Mounted();
  char link[64];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  char target[PATH_MAX];
  ssize_t length = ::readlink(link, target, sizeof target - 1);
  if (machine == nullptr || length <= 0) return false;
  std::string real(target, static_cast<std::size_t>(length));
  const std::string root = machine->canonicalRoot.native() + "/";
  if (real.compare(0, root.size(), root) != 0 || real.size() < root.size() + 1) return false;
  char letter = real[root.size()];
  return letter >= 'A' && letter <= 'Z' && (real.size() == root.size() + 1 || real[root.size() + 1] == '/');
}

int Open(const Anchor& anchor, const std::string& relative, int flags, mode_t mode, Links links) {
  const bool noLinks = links == Links::None || anchor.drive == 0;
  int fd = OpenBelow(anchor.folder, relative, flags, mode, noLinks);
  if (fd >= 0 || noLinks || errno != EXDEV) return fd;
  // A link to another drive: walked again below the machine folder, and
  // taken only when what it reaches is on a drive. A file to be created is
  // made in its folder, reached so, and never through a link of its own.
  const MountedMachine* machine = Mounted();
  const std::string path = std::string(1, anchor.drive) + (relative.empty() ? "" : "/" + relative);
  if ((flags & O_CREAT) != 0) {
    std::size_t slash = path.rfind('/');
    UniqueFd folder(OpenBelow(machine->rootFolder.get(), path.substr(0, slash), O_PATH | O_DIRECTORY, 0, false));
    if (!folder.valid() || !InOneOfTheDrives(folder.get())) {
      errno = EXDEV;
      return -1;
    }
    return ::openat(folder.get(), path.substr(slash + 1).c_str(), flags | O_NOFOLLOW | O_CLOEXEC, mode);
  }
  fd = OpenBelow(machine->rootFolder.get(), path, flags, mode, false);
  if (fd < 0) {
    if (errno != ENOENT && errno != ENOTDIR) errno = EXDEV;
    return -1;
  }
  if (!InOneOfTheDrives(fd)) {
    ::close(fd);
    errno = EXDEV;
    return -1;
  }
  return fd;
}

}  // namespace

int OpenMachineFile(const fs::path& host, int flags, mode_t mode, Links links) {
  Anchor anchor;
  if (!AnchorOf(host, &anchor)) return -1;
  return Open(anchor, anchor.relative, flags, mode, links);
}

bool OpenParentFolder(const fs::path& host, ParentFolder* parent, Links links) {
  Anchor anchor;
  if (!AnchorOf(host, &anchor)) return false;
  std::size_t slash = anchor.relative.rfind('/');
  if (anchor.relative.empty()) {
    errno = EINVAL;
    return false;
  }
  std::string folder = slash == std::string::npos ? "" : anchor.relative.substr(0, slash);
  parent->name = slash == std::string::npos ? anchor.relative : anchor.relative.substr(slash + 1);
  if (parent->name == "." || parent->name == "..") {
    errno = EINVAL;
    return false;
  }
  parent->folder.Reset(Open(anchor, folder, O_PATH | O_DIRECTORY, 0, links));
  return parent->folder.valid();
}

int UnlinkMachineFile(const fs::path& host, Links links) {
  ParentFolder parent;
  if (!OpenParentFolder(host, &parent, links)) return -1;
  return ::unlinkat(parent.folder.get(), parent.name.c_str(), 0);
}

int RenameMachineFile(const fs::path& from, const fs::path& to, unsigned flags, Links links) {
  ParentFolder source;
  ParentFolder target;
  if (!OpenParentFolder(from, &source, links) || !OpenParentFolder(to, &target, links)) return -1;
  return ::renameat2(source.folder.get(), source.name.c_str(), target.folder.get(), target.name.c_str(), flags);
}

int StatMachineFile(const fs::path& host, struct stat* facts, bool followLast, Links links) {
  if (followLast) {
    UniqueFd fd(OpenMachineFile(host, O_PATH, 0, links));
    if (!fd.valid()) return -1;
    return ::fstat(fd.get(), facts);
  }
  Anchor anchor;
  if (!AnchorOf(host, &anchor)) return -1;
  if (anchor.relative.empty()) return ::fstat(anchor.folder, facts);
  ParentFolder parent;
  if (!OpenParentFolder(host, &parent, links)) return -1;
  return ::fstatat(parent.folder.get(), parent.name.c_str(), facts, AT_SYMLINK_NOFOLLOW);
}

int MakeMachineFolders(const fs::path& host, Links links) {
  struct stat facts {};
  if (StatMachineFile(host, &facts, links == Links::OnDrive, links) == 0) {
    if (S_ISDIR(facts.st_mode)) return 0;
    errno = ENOTDIR;
    return -1;
  }
  if (errno != ENOENT) return -1;
  ParentFolder parent;
  if (!OpenParentFolder(host, &parent, links)) {
    if (errno != ENOENT || MakeMachineFolders(host.parent_path(), links) != 0) return -1;
    if (!OpenParentFolder(host, &parent, links)) return -1;
  }
  if (::mkdirat(parent.folder.get(), parent.name.c_str(), 0755) != 0 && errno != EEXIST) return -1;
  if (::fstatat(parent.folder.get(), parent.name.c_str(), &facts, AT_SYMLINK_NOFOLLOW) != 0) return -1;
  if (!S_ISDIR(facts.st_mode)) {
    errno = ENOTDIR;
    return -1;
  }
  return 0;
}

int FlushMachineFolder(const fs::path& host, Links links) {
  UniqueFd fd(OpenMachineFile(host, O_RDONLY | O_DIRECTORY, 0, links));
  if (!fd.valid()) return -1;
  return ::fsync(fd.get());
}

bool ListMachineFolder(const fs::path& host, std::vector<FolderEntry>* entries, Links links) {
  int fd = OpenMachineFile(host, O_RDONLY | O_DIRECTORY, 0, links);
  if (fd < 0) return false;
  DIR* folder = ::fdopendir(fd);
  if (folder == nullptr) {
    ::close(fd);
    return false;
  }
  while (struct dirent* entry = ::readdir(folder)) {
    std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    unsigned char type = entry->d_type;
    if (type == DT_UNKNOWN) {
      struct stat facts {};
      if (::fstatat(fd, entry->d_name, &facts, AT_SYMLINK_NOFOLLOW) == 0)
        type = S_ISDIR(facts.st_mode)   ? DT_DIR
               : S_ISREG(facts.st_mode) ? DT_REG
               : S_ISLNK(facts.st_mode) ? DT_LNK
                                        : DT_UNKNOWN;
    }
    entries->push_back({std::move(name), type});
  }
  ::closedir(folder);
  return true;
}

std::string MachineFileError(int error) {
  if (error == EXDEV || error == ELOOP) return "its path leads through a link out of the drive's folder";
  return std::strerror(error);
}

bool OnADrive(const fs::path& host) {
  Anchor anchor;
  return AnchorOf(host, &anchor) && anchor.drive;
}

}  // namespace kernel
