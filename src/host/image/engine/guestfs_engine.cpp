// The image engine on libguestfs's C API: one handle, one appliance launch
// a run, and the appliance's root shown at a host folder by the handle's own
// FUSE server (mount_local) in a child process. If kade dies, the handle's
// recovery process stops the appliance and the FUSE connection ends with
// the process: nothing stays mounted, and what was synced is in the image.
#include <guestfs.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "host/image/engine/partition_table.h"
#include "host/image/image_engine.h"

namespace host {

namespace {

class GuestfsEngine : public ImageEngine {
 public:
  explicit GuestfsEngine(guestfs_h* handle) : g_(handle) {
    // Errors are taken from the handle where they happen, never printed by
    // it: a lookup of a file that does not exist is one too.
    Quiet();
    guestfs_set_autosync(g_, 1);
  }
  ~GuestfsEngine() override {
    Close();
    guestfs_close(g_);
  }

  EngineFailure Launch(const std::string& image, const std::string& format, bool readOnly) override {
    readOnly_ = readOnly;
    if (guestfs_add_drive_opts(g_, image.c_str(), GUESTFS_ADD_DRIVE_OPTS_FORMAT, format.c_str(),
                               GUESTFS_ADD_DRIVE_OPTS_READONLY, readOnly ? 1 : 0, -1) == -1)
      return Failed();
    if (guestfs_launch(g_) == -1) return Failed();
    launched_ = true;
    return {};
  }

  // The partitions the appliance's kernel lists, their facts from the
  // table's own sectors (partition_table.h), their file systems by the
  // appliance's probe: one call for the list, one a sector, one a partition.
  std::vector<PartitionFacts> Partitions(EngineFailure* failure) override {
    std::vector<PartitionFacts> found;
    devices_.clear();
    char** devices = guestfs_list_partitions(g_);
    if (devices == nullptr) {
      *failure = Failed();
      return found;
    }
    for (char** device = devices; *device != nullptr; ++device) {
      // /dev/sda1: the disk, then the partition's number.
      const std::string name = *device;
      const std::size_t digits = name.find_last_not_of("0123456789") + 1;
      if (digits < name.size()) devices_[std::stoi(name.substr(digits))] = name;
      std::free(*device);
    }
    std::free(devices);
    if (devices_.empty()) return found;
    const std::string disk =
        devices_.begin()->second.substr(0, devices_.begin()->second.find_last_not_of("0123456789") + 1);
    const LegacyTable table = ReadLegacyTable([&](std::uint64_t sector) {
      std::size_t size = 0;
      std::unique_ptr<char, decltype(&std::free)> bytes(
          guestfs_pread_device(g_, disk.c_str(), 512, static_cast<int64_t>(sector * 512), &size), &std::free);
      return bytes ? std::string(bytes.get(), size) : std::string();
    });
    for (const auto& [number, device] : devices_) {
      PartitionFacts facts;
      facts.number = number;
      if (table.found) {
        facts.primary = number <= 4;
        for (const TableEntry& entry : table.entries)
          if (entry.number == number) {
            facts.active = entry.active;
            facts.tableType = entry.type;
          }
      }
      if (char* type = guestfs_vfs_type(g_, device.c_str())) {
        facts.fileSystem = type;
        std::free(type);
      }
      found.push_back(facts);
    }
    return found;
  }

  EngineFailure Mount(int number, const std::string& fileSystem, char letter) override {
    const auto device = devices_.find(number);
    if (device == devices_.end()) return {"the image has no partition " + std::to_string(number), false};
    // The appliance's root is its own until the first mount: a folder for
    // each drive, then the drive's file system on it.
    const std::string folder = "/" + std::string(1, letter);
    if (guestfs_mkmountpoint(g_, folder.c_str()) == -1) return Failed();
    std::string type = fileSystem, options = readOnly_ ? "ro" : "";
    if (fileSystem == "vfat" || fileSystem == "msdos") {
      // Plain FAT: the guest's names are 8.3; permission changes are taken
      // without a complaint, as FAT has nowhere to keep them.
      type = "msdos";
      options += options.empty() ? "quiet" : ",quiet";
    }
    if (guestfs_mount_vfs(g_, options.c_str(), type.c_str(), device->second.c_str(), folder.c_str()) == -1)
      return Failed();
    return {};
  }

  // The FUSE server runs in a child process, never in kade's: a process
  // that dies (kill -9) with files open on a FUSE view waits, as it closes
  // them, for the answers of the view's server; were that a thread of its
  // own, dead too, it would wait for ever, and the image would stay open.
  // The child ends when the view is unmounted, or when kade dies, after the
  // dying kade's files are closed.
  EngineFailure Serve(const std::string& folder) override {
    if (guestfs_mount_local(g_, folder.c_str(), GUESTFS_MOUNT_LOCAL_READONLY, readOnly_ ? 1 : 0, -1) == -1)
      return Failed();
    const pid_t parent = ::getpid();
    server_ = ::fork();
    if (server_ < 0) return {std::string("no process for the drives' server: ") + std::strerror(errno), false};
    if (server_ == 0) {
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);
      if (::getppid() != parent) ::_exit(1);
      Quiet();
      ::_exit(guestfs_mount_local_run(g_) == -1 ? 1 : 0);
    }
    LetGoOfTheFuseDevice();
    return {};
  }

  EngineFailure Close() override {
    EngineFailure failure;
    if (server_ > 0) {
      int status = 0;
      while (::waitpid(server_, &status, 0) < 0 && errno == EINTR) {
      }
      server_ = 0;
    }
    if (launched_) {
      // The stop unmounts every file system in the appliance and syncs
      // (the handle's autosync, set at its creation): a failure of either
      // is the stop's.
      if (guestfs_shutdown(g_) == -1) failure = Failed();
      launched_ = false;
    }
    return failure;
  }

 private:
  void Quiet() {
    guestfs_set_error_handler(
        g_, [](guestfs_h*, void*, const char*) {}, nullptr);
  }

  // The view's device was opened before the fork. While kade holds a copy,
  // the view outlives its server: were the server to die (the appliance
  // gone under it, say), a request kade had sent would wait for ever, and
  // no signal ends such a wait. With the copy pointed at /dev/null, the
  // server's end ends the view and kade's requests fail; the handle's own
  // close of the copy later closes /dev/null.
  static void LetGoOfTheFuseDevice() {
    const int nothing = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    if (nothing < 0) return;
    std::error_code error;
    for (std::filesystem::directory_iterator it("/proc/self/fd", error), end; !error && it != end;
         it.increment(error)) {
      std::error_code unreadable;
      if (std::filesystem::read_symlink(it->path(), unreadable) != "/dev/fuse") continue;
      const int fd = std::atoi(it->path().filename().c_str());
      if (fd != nothing) ::dup3(nothing, fd, O_CLOEXEC);
    }
    ::close(nothing);
  }

  EngineFailure Failed() const {
    const char* message = guestfs_last_error(g_);
    std::string text = message ? message : "the appliance failed";
    // qemu refuses an image that another process holds with its lock.
    const bool locked = text.find("lock") != std::string::npos;
    return {text, locked};
  }

  guestfs_h* g_;
  bool launched_ = false;
  bool readOnly_ = false;
  pid_t server_ = 0;
  std::map<int, std::string> devices_;  // partition number: its device in the appliance
};

}  // namespace

}  // namespace host

extern "C" __attribute__((visibility("default"))) host::ImageEngine* KadeImageEngineOpen(std::string* error) {
  guestfs_h* handle = guestfs_create();
  if (handle == nullptr) {
    *error = "the disk image engine (libguestfs) cannot start";
    return nullptr;
  }
  return new host::GuestfsEngine(handle);
}
