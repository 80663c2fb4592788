/*
 * Turns a disk image into a machine folder for one run and takes it down again. OpenImageMachine
 * first refuses what can be judged from the host alone (format, write permission, locks, stored
 * description). It then launches the appliance, settles which partition gets which letter, mounts
 * those partitions, serves the appliance's root over FUSE and binds each letter's folder into the
 * machine folder. What has been set up so far is held in an OpenImage, whose Close undoes the
 * mounts in reverse before stopping the engine. The destructor calls Close, so a return halfway
 * through opening also cleans up.
 */
#include "host/image/image_machine.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "host/commands/exit_status.h"
#include "host/configure/install_layout.h"
#include "host/image/image_description.h"
#include "host/image/qemu_open_check.h"

namespace host {

namespace fs = std::filesystem;

namespace {

// One line, whatever the engine said.
std::string OneLine(std::string text) {
  // Line breaks become spaces first, so trailing ones are dropped by the loop below: "a\nb\n" ends
  // as "a b".
  for (char& c : text)
    if (c == '\n' || c == '\r') c = ' ';
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// Leaves image null, which is how callers tell a refusal from an opened image.
ImageOpening Refused(int status, std::string error) {
  ImageOpening opening;
  opening.status = status;
  opening.error = OneLine(std::move(error));
  return opening;
}

// Returns null with *error set. The file's existence is tested apart from dlopen, so that a
// package that is not installed and a module that does not load get different messages.
std::unique_ptr<ImageEngine> LoadEngine(const fs::path& image, std::string* error) {
  const fs::path file = LibraryFolder() / "libkade_image.so";
  if (!fs::exists(file)) {
    *error = image.string() +
             " is a disk image: kade reads disk images with the package kade-image, "
             "which is not installed (apt install kade-image)";
    return nullptr;
  }
  // Kept for the life of the process: the engine's code lives there.
  void* module = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  // Read at once, before dlsym can replace the message. It stays null when the module did load,
  // and the error then says that the entry is missing.
  const char* why = module == nullptr ? dlerror() : nullptr;
  // The function is named only inside decltype, which is not evaluated: the pointer gets the
  // declared signature without kade having to link against the module.
  auto entry = module ? reinterpret_cast<decltype(&KadeImageEngineOpen)>(dlsym(module, kImageEngineEntry)) : nullptr;
  if (entry == nullptr) {
    *error = "cannot load the disk image module " + file.string() + ": " + (why ? why : "it has no entry");
    return nullptr;
  }
  // The caller owns the engine. When the entry returns nullptr it has set *error itself, and the
  // empty pointer passes through.
  return std::unique_ptr<ImageEngine>(entry(error));
}

// A mount namespace of this process's own, whose mounts no other process
// sees and which ends with the process. Made once, before any thread.
std::string PrivateMounts() {
  // The static's initializer runs on the first call only; later calls get the same answer, success
  // or failure.
  static std::string problem = [] {
    // unshare moves only the calling thread, and threads started later inherit its namespace. The
    // new namespace may still share mount events with the old one, so the whole tree is made
    // private before anything is mounted; otherwise the drives could appear on the host.
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
      return std::string("kade cannot mount the image's drives privately (") + std::strerror(errno) +
             "): a disk image needs kade to run as root";
    return std::string();
  }();
  return problem;
}

// A folder of kade's own beside the image: made when missing, never a link.
std::string OwnFolder(const fs::path& folder) {
  // Failure to create is not tested here, since the folder usually exists already; what stands at
  // the path decides. Only one level is made, so a parent must be passed before its children.
  std::error_code error;
  fs::create_directory(folder, error);
  // symlink_status does not follow a link, so a link to a real folder is refused too.
  const fs::file_status status = fs::symlink_status(folder, error);
  if (fs::is_symlink(status) || !fs::is_directory(status))
    return folder.string() + ": not a folder of kade's own (a link or a file is in its place)";
  return {};
}

// Binary, so that CR LF pairs arrive unchanged. A file that cannot be opened gives the same empty
// text as an empty file.
std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The entry of folder named name in any letter case (FAT shows lower case).
std::optional<fs::path> EntryIgnoringCase(const fs::path& folder, std::string_view name) {
  // An unreadable folder, or an error part of the way through, ends the search like a name that is
  // not there. The sizes are compared first because std::equal is given no end for name.
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::string candidate = it->path().filename().string();
    if (candidate.size() == name.size() &&
        std::equal(candidate.begin(), candidate.end(), name.begin(), [](char a, char b) {
          return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
        }))
      return it->path();
  }
  return std::nullopt;
}

// For messages: partition 1 with vfat and partition 5 with nothing found give "1 (vfat), 5".
std::string PartitionList(const std::vector<PartitionFacts>& partitions) {
  std::string list;
  for (const PartitionFacts& p : partitions)
    list +=
        (list.empty() ? "" : ", ") + std::to_string(p.number) + (p.fileSystem.empty() ? "" : " (" + p.fileSystem + ")");
  return list.empty() ? "none" : list;
}

// qemu locks bytes from offset 100 of an image file that it has open (one
// for each permission it holds or refuses to share); any lock there is a
// virtual machine's or a tool's that uses the image now.
bool HeldByAnotherProgram(const fs::path& image) {
  const int fd = ::open(image.c_str(), O_RDONLY | O_CLOEXEC);
  // An image that cannot be opened counts as not held; the steps that follow report their own
  // failure.
  if (fd < 0) return false;
  struct flock lock {};
  // Asking about a write lock finds shared and exclusive locks alike, where a read lock would
  // conflict only with exclusive ones. The query places no lock. The zeroed struct matters:
  // F_OFD_GETLK requires l_pid to be 0.
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = 100;
  lock.l_len = 200;
  const bool held = ::fcntl(fd, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
  ::close(fd);
  return held;
}

}  // namespace

// Follows links, so a link to an image file counts. A missing path or a failed query gives false,
// and the name is then treated as a machine folder.
bool IsDiskImage(const fs::path& machine) {
  std::error_code error;
  return fs::is_regular_file(machine, error);
}

// "/vm/a/../disk.vdi" gives "/vm/disk.vdi.kade". The extension stays, so disk.vdi and disk.vmdk do
// not share state. The path is tidied as text only: for a link, the folder lies beside the link,
// not beside its target.
fs::path ImageStateFolder(const fs::path& image) {
  fs::path absolute = fs::absolute(image).lexically_normal();
  return absolute.parent_path() / (absolute.filename().string() + ".kade");
}

std::string ImageFormat(const fs::path& image, std::string* error) {
  std::ifstream in(image, std::ios::binary);
  char head[512] = {};
  in.read(head, sizeof head);
  // A file shorter than 512 bytes also sets the stream's fail state, but what was read can still
  // be recognised; only a read of nothing is an error.
  if (!in && in.gcount() == 0) {
    *error = image.string() + ": cannot be read";
    return {};
  }
  const std::string_view bytes(head, static_cast<std::size_t>(in.gcount()));
  if (bytes.substr(0, 4) == "QFI\xfb") return "qcow2";
  // The size test comes first because substr throws when its start lies past the end.
  if (bytes.size() >= 0x44 && bytes.substr(0x40, 4) == std::string_view("\x7f\x10\xda\xbe", 4)) return "vdi";
  if (bytes.substr(0, 4) == "KDMV" || bytes.substr(0, 21) == "# Disk DescriptorFile") return "vmdk";
  // Raw images have no mark of their own, so they are tried last, by the signature in the last two
  // bytes of a full first sector.
  if (bytes.size() == 512 && bytes[510] == '\x55' && bytes[511] == '\xaa') return "raw";
  *error = image.string() + ": not a disk image kade can read (no partition table, and not qcow2, VDI or VMDK)";
  return {};
}

// machineFolder_ is built from the member folder_, since the parameter has been moved from by
// then. This relies on folder_ being declared before machineFolder_.
OpenImage::OpenImage(std::unique_ptr<ImageEngine> engine, fs::path image, fs::path folder)
    : engine_(std::move(engine)),
      image_(std::move(image)),
      folder_(std::move(folder)),
      machineFolder_(folder_ / "machine") {}

// Drops Close's message; a caller that must know whether the saves reached the disk calls Close
// itself first.
OpenImage::~OpenImage() { Close(); }

std::string OpenImage::Close() {
  if (closed_) return {};
  // Set before the work, so a second call, such as the destructor's, does nothing and returns no
  // error, even if the first one failed.
  closed_ = true;
  bool detached = false;
  // Newest first: with drives C and D the order is D, C, then the appliance's view they are bound
  // from. A mount still in use fails the plain unmount and is detached instead, which removes it
  // from the tree while its open files live on.
  for (auto it = mounts_.rbegin(); it != mounts_.rend(); ++it) {
    if (::umount2(it->c_str(), 0) == 0) continue;
    ::umount2(it->c_str(), MNT_DETACH);
    detached = true;
  }
  // A drive's file that stays mapped (the resource module, mapped for the
  // life of the process) keeps a detached view alive, and with it the FUSE
  // connection that the engine serves: it is ended through the kernel's
  // FUSE control file system, mounted for the moment on the free folder.
  if (detached && connection_ != 0) {
    // Free to mount on, because the loop above has taken the appliance's view off it.
    const fs::path control = folder_ / "appliance";
    if (::mount("fusectl", control.c_str(), "fusectl", 0, nullptr) == 0) {
      std::ofstream((control / std::to_string(connection_) / "abort").string()) << "1";
      ::umount2(control.c_str(), MNT_DETACH);
    }
  }
  mounts_.clear();
  // Must follow the unmounting, as the engine requires the view's mount to be gone. If it fails,
  // the flush below is skipped and this error is the one returned.
  if (EngineFailure failure = engine_->Close())
    return image_.string() + ": the appliance did not stop cleanly: " + OneLine(failure.message);
  if (readOnly_) return {};
  // What the appliance synced is in qemu's writes to the image file; now it
  // is on the host's disk too.
  int fd = ::open(image_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0 || ::fsync(fd) != 0) {
    // The message is built before close, which could change errno.
    std::string problem = image_.string() + ": cannot be flushed: " + std::strerror(errno);
    if (fd >= 0) ::close(fd);
    return problem;
  }
  ::close(fd);
  return {};
}

// Each failure returns through Refused with its exit status. The checks that need no appliance
// come first, so most mistakes in the request are reported without the wait for its start.
ImageOpening OpenImageMachine(const ImageRequest& request, std::ostream& err) {
  const fs::path& image = request.image;
  std::string error;
  const std::string format = ImageFormat(image, &error);
  if (format.empty()) return Refused(kExitBadImage, error);
  // Read-only by its mode bits too: root may write to any file, but a file
  // that nobody may write is not to be saved to.
  struct stat facts {};
  // Mode 0444 has no bit in common with 0222 and is refused even for root; 0644 leaves 0200 and
  // passes. Read-only requests skip both tests.
  if (!request.readOnly &&
      (::access(image.c_str(), W_OK) != 0 || (::stat(image.c_str(), &facts) == 0 && (facts.st_mode & 0222) == 0)))
    return Refused(kExitBadImage, image.string() +
                                      ": the image file is read-only: a dry run can read it, "
                                      "a run cannot save to it");
  // Applies to read-only requests as well. A lock met only at launch is reported below with the
  // same status.
  if (HeldByAnotherProgram(image))
    return Refused(kExitBusy, image.string() +
                                  " is in use by another program (a running virtual machine?): "
                                  "stop it, then run kade again");
  std::unique_ptr<ImageEngine> engine = LoadEngine(image, &error);
  if (!engine) return Refused(kExitBadImage, error);

  const fs::path folder = ImageStateFolder(image);
  // A stored description is read before anything starts: a bad one is a
  // usage error at its line, as a machine folder's is.
  std::optional<kernel::MachineDescription> stored;
  // With deriveOnly the stored file is not even read, so neither its errors nor its conflict with
  // overrides can refuse the request.
  if (!request.deriveOnly && fs::exists(folder / "machine.toml")) {
    kernel::MachineLoadResult loaded =
        kernel::ParseMachineDescription(ReadFile(folder / "machine.toml"), (folder / "machine.toml").string());
    if (!loaded.description) return Refused(kExitUsage, loaded.error);
    // Equal counts mean that no drive is described in some way other than by partition; a
    // description without any partition is refused too.
    if (loaded.description->partitions.size() != loaded.description->drives.size() ||
        loaded.description->partitions.empty())
      return Refused(kExitUsage, (folder / "machine.toml").string() +
                                     ": the drives of a disk image are given by partition, as C = { partition = 1 }");
    if (!request.overrides.empty())
      return Refused(kExitUsage, (folder / "machine.toml").string() +
                                     " gives the image's drives: --drive is for an image whose drives kade finds "
                                     "(edit the file, or remove it)");
    stored = loaded.description;
  }
  // The parent comes first, since OwnFolder makes one level. The refusals above leave no folder
  // behind.
  for (const fs::path& own : {folder, folder / "machine", folder / "appliance"})
    if (std::string problem = OwnFolder(own); !problem.empty()) return Refused(kExitBadImage, problem);
  if (std::string problem = PrivateMounts(); !problem.empty()) return Refused(kExitBadImage, problem);

  // From here on each return destroys opened and so runs Close, also on an engine whose Launch
  // failed. The returned message is built before that happens, so it may still use machine's
  // fields.
  auto opened = std::make_unique<OpenImage>(std::move(engine), fs::absolute(image), folder);
  OpenImage& machine = *opened;
  machine.readOnly_ = request.readOnly;
  machine.format_ = format;
  err << "kade: starting the appliance that opens " << image.string() << " (this takes a few seconds)\n" << std::flush;
  if (EngineFailure failure = machine.engine_->Launch(fs::absolute(image).string(), format, request.readOnly)) {
    if (failure.locked)
      return Refused(kExitBusy, image.string() +
                                    " is in use by another program (a running virtual machine?): "
                                    "stop it, then run kade again");
    // The appliance's failure does not say what is wrong with the image;
    // qemu-img does.
    const std::string why = QemuOpenProblem(image, format);
    return Refused(kExitBadImage, image.string() + ": the image cannot be opened: " +
                                      (why.empty() ? failure.message : "qemu cannot read it as " + format + ": " + why));
  }
  EngineFailure failure;
  machine.partitions_ = machine.engine_->Partitions(&failure);
  if (failure) return Refused(kExitBadImage, image.string() + ": its partitions cannot be read: " + failure.message);

  kernel::MachineDescription& description = machine.description_;
  if (stored) {
    description = *stored;
    // The image may have changed since the description was stored, so each partition it names is
    // looked up again and must still hold a usable file system.
    for (const auto& [letter, number] : description.partitions) {
      // The number is copied into the lambda under a new name because a structured binding cannot
      // be captured directly before C++20.
      auto found = std::find_if(machine.partitions_.begin(), machine.partitions_.end(),
                                [wanted = number](const PartitionFacts& p) { return p.number == wanted; });
      if (found == machine.partitions_.end() || !UsableFileSystem(found->fileSystem))
        return Refused(kExitBadImage,
                       (folder / "machine.toml").string() + ": drive " + std::string(1, letter) + " is partition " +
                           std::to_string(number) + ", which the image has not " +
                           (found == machine.partitions_.end() ? "" : "with a file system kade can use ") +
                           "(its partitions: " + PartitionList(machine.partitions_) + ")");
    }
  } else {
    DriveAssignment assignment = AssignDriveLetters(machine.partitions_, request.overrides);
    if (!assignment.error.empty()) return Refused(kExitBadImage, image.string() + ": " + assignment.error);
    // Looked at only when no letter could be given at all: a damaged partition beside a usable one
    // does not stop the run. It goes before the general refusal because it gives the more exact
    // reason.
    for (const PartitionFacts& p : machine.partitions_)
      if (assignment.partitions.empty() && LegacyTableType(p.tableType) && !UsableFileSystem(p.fileSystem))
        return Refused(kExitBadImage, image.string() + ": partition " + std::to_string(p.number) +
                                          " is one of the legacy system's by its type, but no file system can be "
                                          "read on it: it is damaged");
    if (assignment.partitions.empty())
      return Refused(kExitBadImage, image.string() +
                                        ": no partition with a file system kade can use "
                                        "(FAT, HPFS or JFS); its partitions: " +
                                        PartitionList(machine.partitions_));
    description.partitions = assignment.partitions;
    description.bootDrive = assignment.bootDrive;
    for (const auto& [letter, number] : assignment.partitions) description.drives[letter] = kernel::DriveKind::Fixed;
  }
  // Worked out again from the file systems found, for a stored description too.
  description.shortNameDrives.clear();
  for (const auto& [letter, number] : description.partitions) {
    for (const PartitionFacts& p : machine.partitions_)
      if (p.number == number) machine.formats_[letter] = FormatName(p.fileSystem);
    if (machine.formats_[letter] == "fat") description.shortNameDrives.insert(letter);
    // FAT has two names here: "fat" in the description and "vfat" for the engine. The others are
    // passed as they are.
    const std::string fileSystem = machine.formats_[letter] == "fat" ? "vfat" : machine.formats_[letter];
    if (EngineFailure mounted = machine.engine_->Mount(number, fileSystem, letter))
      return Refused(kExitBadImage, image.string() + ": partition " + std::to_string(number) + " (drive " +
                                        std::string(1, letter) + ":) cannot be mounted; its file system is damaged (" +
                                        mounted.message + ")");
  }
  const fs::path appliance = folder / "appliance";
  if (EngineFailure served = machine.engine_->Serve(appliance.string()))
    return Refused(kExitBadImage, image.string() + ": its drives cannot be shown to kade: " + served.message);
  // Recorded as soon as it exists, and before the drives, so that Close removes it last.
  machine.mounts_.push_back(appliance);
  struct stat served {};
  // A FUSE mount's device minor is its connection number: minor 53 means that Close writes to
  // 53/abort. If stat fails the number stays 0 and Close skips the abort.
  if (::stat(appliance.c_str(), &served) == 0) machine.connection_ = minor(served.st_dev);
  for (const auto& [letter, number] : description.partitions) {
    const fs::path drive = machine.machineFolder_ / std::string(1, letter);
    if (std::string problem = OwnFolder(drive); !problem.empty()) return Refused(kExitBadImage, problem);
    // Binds the appliance's folder for the letter onto the machine folder's, so that kade's own
    // files there, such as machine.toml, stay on the host beside the drives.
    if (::mount((appliance / std::string(1, letter)).c_str(), drive.c_str(), nullptr, MS_BIND, nullptr) != 0)
      return Refused(kExitBadImage, drive.string() + ": the drive cannot be mounted here: " + std::strerror(errno));
    machine.mounts_.push_back(drive);
  }
  if (!stored) {
    // Possible only now, since the file is read through the boot drive's bind. A stored
    // description keeps its own values instead.
    if (auto config = EntryIgnoringCase(machine.machineFolder_ / std::string(1, description.bootDrive), "CONFIG.SYS")) {
      ConfigSysFacts facts = ReadConfigSys(ReadFile(*config));
      description.path = facts.path;
      description.codepage = facts.codepage;
      description.country = facts.country;
    } else {
      // Without a CONFIG.SYS the results are those of an empty one: no PATH, code page 437,
      // country 1.
      description.path.clear();
      description.codepage = ConfigSysFacts{}.codepage;
      description.country = ConfigSysFacts{}.country;
    }
  }
  // The description in force, where the kernel reads it.
  {
    // Rewritten at each opening, so edits made here are lost; the stored description one folder up
    // is the one to edit.
    std::ofstream out(machine.machineFolder_ / "machine.toml", std::ios::binary | std::ios::trunc);
    out << "# The description of " << image.filename().string() << " for this run, written by kade.\n"
        << DescriptionText(description, machine.formats_);
    if (!out) return Refused(kExitBadImage, (machine.machineFolder_ / "machine.toml").string() + ": cannot be written");
  }
  ImageOpening opening;
  opening.image = std::move(opened);
  return opening;
}

}  // namespace host
