// The engine that reads and writes a disk image's file systems: libguestfs's
// appliance, a small virtual machine, so that the host's kernel never parses
// a file system from an image that someone else made. It lives in its own
// module (libkade_image.so, in the package kade-image) that kade loads only
// when it is given an image; this header is the whole of what kade sees.
//
// The appliance's own root holds one folder per drive letter (/C, /D) with
// that drive's partition mounted on it; Serve shows that root at a host
// folder (FUSE), so that kade's file services work on the drives as on any
// machine folder. One launch a run: every partition of the image is mounted
// in the same appliance.
#pragma once

#include <string>
#include <vector>

namespace host {

// A partition of the image as the appliance sees it.
struct PartitionFacts {
  int number = 0;  // 1-4 primary, 5 on logical (on a partition table of the legacy kind)
  bool primary = true;
  bool active = false;     // the boot flag
  int tableType = 0;       // the partition table's type byte (0x06 FAT16, 0x07 IFS, ...), 0 when none
  std::string fileSystem;  // "vfat", "hpfs", "jfs", ... empty when none was found
};

// What went wrong, and whether it was the image's lock (a virtual machine or
// another program has it open).
struct EngineFailure {
  std::string message;  // empty: no failure
  bool locked = false;
  explicit operator bool() const { return !message.empty(); }
};

class ImageEngine {
 public:
  virtual ~ImageEngine() = default;
  // Starts the appliance on the image (format "raw", "qcow2", "vdi" or
  // "vmdk", never guessed by the engine). A read-only engine opens the image
  // for reading only and mounts every file system read-only.
  virtual EngineFailure Launch(const std::string& image, const std::string& format, bool readOnly) = 0;
  virtual std::vector<PartitionFacts> Partitions(EngineFailure* failure) = 0;
  // Mounts partition number at the appliance's /LETTER. FAT is mounted as
  // plain FAT: 8.3 names only, no long-name entries ever written.
  virtual EngineFailure Mount(int number, const std::string& fileSystem, char letter) = 0;
  // Shows the appliance's root at folder until Close.
  virtual EngineFailure Serve(const std::string& folder) = 0;
  // Ends the host folder's view (its mount must be gone first), syncs the
  // guest's file systems and stops the appliance, which flushes the image.
  virtual EngineFailure Close() = 0;
};

}  // namespace host

// The module's one entry: a new engine, or nullptr with *error set.
extern "C" host::ImageEngine* KadeImageEngineOpen(std::string* error);
inline constexpr const char* kImageEngineEntry = "KadeImageEngineOpen";
