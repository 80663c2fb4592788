/*
 * Turns a host path of the mounted machine into a system call made from a descriptor the mount
 * holds. AnchorOf picks the held folder and the text left below it, Open resolves that text, and
 * OpenParent stops one component short for calls that act on a name. The public functions are
 * combinations of these three, so they need a mounted machine and fail with ENOENT before there is
 * one. Failures are reported through errno, which callers here read to choose their next step.
 */
#include "platform/kernel/machine_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>

#include "platform/kernel/machine_state.h"

namespace kernel {

namespace fs = std::filesystem;

namespace {

// Whether the system has openat2: asked once, since a kernel (or a tool
// running the process) without it answers every call with ENOSYS.
std::atomic<bool> openat2Missing{false};

// One component at a time from folder with O_NOFOLLOW, for a system
// without openat2: then no link is followed at all. path is relative; ".."
// leaves (EXDEV).
int OpenEachComponent(int folder, const char* path, int flags, mode_t mode) {
  // A component is descended into only when a later one turns up, so the last is left for the
  // final openat with the caller's flags. For "a//b/." the walk opens a as a folder, skips the
  // empty part and the dot, and opens b as asked.
  UniqueFd at;
  char name[NAME_MAX + 1];
  bool pending = false;  // name holds a component not yet descended into
  for (const char* part = path;;) {
    const char* end = std::strchr(part, '/');
    const std::size_t length = end != nullptr ? static_cast<std::size_t>(end - part) : std::strlen(part);
    const bool dot = length == 1 && part[0] == '.';
    if (length == 2 && part[0] == '.' && part[1] == '.') {
      errno = EXDEV;
      return -1;
    }
    // The limit keeps the memcpy and its terminator within name, which has NAME_MAX + 1 bytes.
    if (length > NAME_MAX) {
      errno = ENAMETOOLONG;
      return -1;
    }
    if (length != 0 && !dot) {
      if (pending) {
        int next = ::openat(at.valid() ? at.get() : folder, name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0) return -1;
        at.Reset(next);
      }
      std::memcpy(name, part, length);
      name[length] = '\0';
      pending = true;
    }
    if (end == nullptr) break;
    part = end + 1;
  }
  // With nothing pending the path was empty or all dots, and "." opens the starting folder again
  // as a new descriptor.
  return ::openat(at.valid() ? at.get() : folder, pending ? name : ".", flags | O_CLOEXEC | O_NOFOLLOW, mode);
}

// openat2 below folder; relative is "" for the folder itself.
int OpenBelow(int folder, const char* relative, int flags, mode_t mode, bool noLinks) {
  // The system answers an empty path with ENOENT, so the folder itself is asked for as ".".
  const char* path = *relative == '\0' ? "." : relative;
  if (!openat2Missing.load(std::memory_order_relaxed)) {
    struct open_how how {};
    how.flags = static_cast<unsigned long long>(flags | O_CLOEXEC);
    // openat2 refuses a nonzero mode with EINVAL when nothing is to be created, where openat would
    // ignore it.
    how.mode = (flags & O_CREAT) != 0 ? mode : 0;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS | (noLinks ? RESOLVE_NO_SYMLINKS : 0);
    for (int attempt = 0; attempt < 8; ++attempt) {
      long fd = ::syscall(SYS_openat2, folder, path, &how, sizeof how);
      if (fd >= 0) return static_cast<int>(fd);
      // EAGAIN: a rename elsewhere raced a ".." of the walk; it is safe to try again.
      if (errno != EAGAIN) break;
    }
    // Any other errno is the answer to the request and goes to the caller; falling through to the
    // walk is for ENOSYS alone. Relaxed order is enough, since the flag guards no other data and a
    // thread that misses it merely asks the system once more.
    if (errno != ENOSYS) return -1;
    openat2Missing.store(true, std::memory_order_relaxed);
  }
  return OpenEachComponent(folder, path, flags, mode);
}

// Owns nothing: folder belongs to the mount and relative points into the host path's text, so an
// Anchor must not outlive either.
struct Anchor {
  int folder = -1;
  const char* relative = "";  // below folder: the end of the host path's own text
  char drive = 0;             // the drive's letter; 0 for the state folder
};

// The text of host below folder ("" for folder itself), or nullptr when
// host does not lie there.
const char* TextBelow(const std::string& host, const std::string& folder) {
  // An empty folder matches nothing, which covers a mount without a state folder. Below "/m",
  // "/m/C/x" gives "C/x", while "/mm/x" gives nullptr because the character after the prefix is
  // not a slash.
  if (folder.empty() || host.size() < folder.size() || host.compare(0, folder.size(), folder) != 0) return nullptr;
  if (host.size() == folder.size()) return host.c_str() + host.size();
  return host[folder.size()] == '/' ? host.c_str() + folder.size() + 1 : nullptr;
}

// The drive folder or the state folder that host lies below.
bool AnchorOf(const fs::path& host, Anchor* anchor) {
  MountedMachine* machine = MutableMounted();
  if (machine == nullptr) {
    errno = ENOENT;
    return false;
  }
  const std::string& text = host.native();
  // Tested before the machine folder because the state folder may lie inside it or, for a preview,
  // outside it. "/m/C/dir/f" with root "/m" passes this test by and ends as drive C with relative
  // "dir/f".
  if (const char* below = TextBelow(text, machine->stateDirectory.native())) {
    anchor->folder = machine->state.get();
    anchor->relative = below;
    if (anchor->folder < 0) errno = ENOENT;
    return anchor->folder >= 0;
  }
  const char* rest = TextBelow(text, machine->root.native());
  if (rest == nullptr) {
    errno = EXDEV;
    return false;
  }
  if (*rest == '\0') {
    anchor->folder = machine->rootFolder.get();
    anchor->relative = rest;
    return true;
  }
  const char* slash = std::strchr(rest, '/');
  const std::string_view first(rest, slash != nullptr ? static_cast<std::size_t>(slash - rest) : std::strlen(rest));
  anchor->relative = slash != nullptr ? slash + 1 : rest + first.size();
  // Reached when the state folder is elsewhere, as in a preview: the machine's own folder then
  // still has its own descriptor.
  if (first == ".kade") {
    anchor->folder = machine->machineState.get();
    if (anchor->folder < 0) errno = ENOENT;
    return anchor->folder >= 0;
  }
  if (first.size() == 1 && first[0] >= 'A' && first[0] <= 'Z') {
    // DriveFolder opens the drive on first use and keeps the descriptor in the mount, which is why
    // the machine is taken as mutable.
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
  // The system reports the real path, so it is compared with the canonical root and not with root,
  // which may itself run through a link. With "/srv/m", "/srv/m/D/f" passes; "/srv/m/Data" fails
  // as the letter is not followed by a slash.
  const std::string root = machine->canonicalRoot.native() + "/";
  if (real.compare(0, root.size(), root) != 0 || real.size() < root.size() + 1) return false;
  char letter = real[root.size()];
  return letter >= 'A' && letter <= 'Z' && (real.size() == root.size() + 1 || real[root.size() + 1] == '/');
}

int Open(const Anchor& anchor, const char* relative, int flags, mode_t mode, Links links) {
  // Outside the drives links are refused whatever the caller passed, so the second walk below is
  // for drives alone.
  const bool noLinks = links == Links::None || anchor.drive == 0;
  int fd = OpenBelow(anchor.folder, relative, flags, mode, noLinks);
  if (fd >= 0 || noLinks || errno != EXDEV) return fd;
  // A link to another drive: walked again below the machine folder, and
  // taken only when what it reaches is on a drive. A file to be created is
  // made in its folder, reached so, and never through a link of its own.
  const MountedMachine* machine = Mounted();
  // Drive C with "a/f" becomes "C/a/f". Starting one level higher lets a relative link climb out
  // of C into D and still stay beneath the machine folder; an absolute link fails here too.
  const std::string path = std::string(1, anchor.drive) + (*relative == '\0' ? "" : "/" + std::string(relative));
  if ((flags & O_CREAT) != 0) {
    std::size_t slash = path.rfind('/');
    UniqueFd folder(
        OpenBelow(machine->rootFolder.get(), path.substr(0, slash).c_str(), O_PATH | O_DIRECTORY, 0, false));
    // The check comes before the openat that creates, since a file made first would already exist
    // outside the drives when the check failed.
    if (!folder.valid() || !InOneOfTheDrives(folder.get())) {
      errno = EXDEV;
      return -1;
    }
    return ::openat(folder.get(), path.substr(slash + 1).c_str(), flags | O_NOFOLLOW | O_CLOEXEC, mode);
  }
  fd = OpenBelow(machine->rootFolder.get(), path.c_str(), flags, mode, false);
  if (fd < 0) {
    // ENOENT and ENOTDIR keep their meaning because callers act on them: MakeMachineFolders
    // creates what is missing on ENOENT.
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

// The folder that holds the anchor's relative path, and its last component.
bool OpenParent(const Anchor& anchor, ParentFolder* parent, Links links) {
  const char* relative = anchor.relative;
  // The anchor folder itself has no parent that may be reached from here, so it cannot be deleted,
  // renamed or created through this path.
  if (*relative == '\0') {
    errno = EINVAL;
    return false;
  }
  const char* slash = std::strrchr(relative, '/');
  parent->name = slash == nullptr ? relative : slash + 1;
  if (parent->name == "." || parent->name == "..") {
    errno = EINVAL;
    return false;
  }
  // "a/b/f" gives folder "a/b" and name "f"; a bare "f" gives "", which Open takes as the anchor
  // folder.
  const std::string folder = slash == nullptr ? std::string() : std::string(relative, slash);
  parent->folder.Reset(Open(anchor, folder.c_str(), O_PATH | O_DIRECTORY, 0, links));
  return parent->folder.valid();
}

}  // namespace

int OpenMachineFile(const fs::path& host, int flags, mode_t mode, Links links) {
  Anchor anchor;
  if (!AnchorOf(host, &anchor)) return -1;
  return Open(anchor, anchor.relative, flags, mode, links);
}

int OpenStateFile(const char* relative, int flags, mode_t mode) {
  const MountedMachine* machine = Mounted();
  if (machine == nullptr || !machine->state.valid()) {
    errno = ENOENT;
    return -1;
  }
  return OpenBelow(machine->state.get(), relative, flags, mode, true);
}

bool OpenParentFolder(const fs::path& host, ParentFolder* parent, Links links) {
  Anchor anchor;
  return AnchorOf(host, &anchor) && OpenParent(anchor, parent, links);
}

int UnlinkMachineFile(const fs::path& host, Links links) {
  ParentFolder parent;
  if (!OpenParentFolder(host, &parent, links)) return -1;
  // Without AT_REMOVEDIR a folder is refused, not removed.
  return ::unlinkat(parent.folder.get(), parent.name.c_str(), 0);
}

int RenameMachineFile(const fs::path& from, const fs::path& to, unsigned flags, Links links) {
  ParentFolder source;
  ParentFolder target;
  if (!OpenParentFolder(from, &source, links) || !OpenParentFolder(to, &target, links)) return -1;
  return ::renameat2(source.folder.get(), source.name.c_str(), target.folder.get(), target.name.c_str(), flags);
}

int StatMachineFile(const fs::path& host, struct stat* facts, bool followLast, Links links) {
  Anchor anchor;
  if (!AnchorOf(host, &anchor)) return -1;
  if (followLast) {
    // O_PATH needs no read permission on the file itself. Under Links::None a link as the last
    // component fails here instead of being followed.
    UniqueFd fd(Open(anchor, anchor.relative, O_PATH, 0, links));
    if (!fd.valid()) return -1;
    return ::fstat(fd.get(), facts);
  }
  // OpenParent refuses an empty relative, so the anchor is answered from its held descriptor.
  if (*anchor.relative == '\0') return ::fstat(anchor.folder, facts);
  ParentFolder parent;
  if (!OpenParent(anchor, &parent, links)) return -1;
  return ::fstatat(parent.folder.get(), parent.name.c_str(), facts, AT_SYMLINK_NOFOLLOW);
}

int StatOnDriveThroughNoLink(char drive, const char* relative, struct stat* facts) {
  MountedMachine* machine = MutableMounted();
  const int folder = machine != nullptr ? DriveFolder(*machine, drive) : -1;
  if (folder < 0) {
    errno = ENOENT;
    return -1;
  }
  if (*relative == '\0') return ::fstat(folder, facts);
  // O_PATH together with O_NOFOLLOW opens a last link as an object of its own, even where links
  // are refused, so fstat describes the link.
  UniqueFd fd(OpenBelow(folder, relative, O_PATH | O_NOFOLLOW, 0, true));
  if (!fd.valid()) return -1;
  return ::fstat(fd.get(), facts);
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
    // Recursion climbs until a parent opens, then creates downwards: with only C present, "C/a/b"
    // first makes a, then b. A missing drive folder is not created, because AnchorOf still fails
    // for it on the second try.
    if (errno != ENOENT || MakeMachineFolders(host.parent_path(), links) != 0) return -1;
    if (!OpenParentFolder(host, &parent, links)) return -1;
  }
  // EEXIST may mean that another process made the name in the meantime, so the fstatat below
  // decides whether it is a folder.
  if (::mkdirat(parent.folder.get(), parent.name.c_str(), 0755) != 0 && errno != EEXIST) return -1;
  if (::fstatat(parent.folder.get(), parent.name.c_str(), &facts, AT_SYMLINK_NOFOLLOW) != 0) return -1;
  if (!S_ISDIR(facts.st_mode)) {
    errno = ENOTDIR;
    return -1;
  }
  return 0;
}

int FlushMachineFolder(const fs::path& host, Links links) {
  // Opened for reading because fsync does not work on an O_PATH descriptor.
  UniqueFd fd(OpenMachineFile(host, O_RDONLY | O_DIRECTORY, 0, links));
  if (!fd.valid()) return -1;
  return ::fsync(fd.get());
}

bool VisitMachineFolder(const fs::path& host,
                        const std::function<void(std::string_view name, unsigned char type)>& visit, Links links) {
  int fd = OpenMachineFile(host, O_RDONLY | O_DIRECTORY, 0, links);
  if (fd < 0) return false;
  // From here the stream owns fd and closedir closes it; fd stays usable for the fstatat below
  // until then.
  DIR* folder = ::fdopendir(fd);
  if (folder == nullptr) {
    ::close(fd);
    return false;
  }
  while (struct dirent* entry = ::readdir(folder)) {
    const std::string_view name = entry->d_name;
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
    // name points into the entry readdir returned, so visit must copy what it wants to keep.
    visit(name, type);
  }
  ::closedir(folder);
  return true;
}

// Appends to entries without clearing it first.
bool ListMachineFolder(const fs::path& host, std::vector<FolderEntry>* entries, Links links) {
  return VisitMachineFolder(
      host,
      [entries](std::string_view name, unsigned char type) {
        entries->push_back({std::string(name), type});
      },
      links);
}

std::string MachineFileError(int error) {
  if (error == EXDEV || error == ELOOP) return "its path leads through a link out of the drive's folder";
  return std::strerror(error);
}

bool OnADrive(const fs::path& host) {
  Anchor anchor;
  // AnchorOf has to open the drive's folder, so a path on a letter whose folder is absent gives
  // false.
  return AnchorOf(host, &anchor) && anchor.drive != 0;
}

}  // namespace kernel
