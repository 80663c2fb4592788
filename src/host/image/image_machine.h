// A machine that is a disk image file. For a run, kade opens it in the
// image engine's appliance, mounts its drives and shows them as the drive
// folders of a machine folder beside the image, where kade's own state for
// the image lives too, never in the guest:
//
//   disk.qcow2.kade/
//     machine.toml    the stored description (kade inspect --store), if any
//     machine/        the machine folder of a run: machine.toml (the
//                     description in force), .kade/ (run lock, journal,
//                     history, staging), C/ D/ (the drives while a run has
//                     them; empty folders otherwise)
//     appliance/      where the appliance's root is shown during a run
//
// The mounts are made in a mount namespace of kade's own, so that no other
// process sees them and none outlives kade.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "host/image/image_engine.h"
#include "platform/kernel/machine.h"

namespace host {

// Whether the machine named on the command line is a disk image file
// rather than a machine folder.
bool IsDiskImage(const std::filesystem::path& machine);

// kade's folder for the image: IMAGE.kade beside it.
std::filesystem::path ImageStateFolder(const std::filesystem::path& image);

// The image's format from its first bytes: "qcow2", "vdi", "vmdk", "raw"
// (with a partition table's signature), or empty when it is none of them.
std::string ImageFormat(const std::filesystem::path& image, std::string* error);

struct ImageRequest {
  std::filesystem::path image;
  bool readOnly = false;          // a dry run, history, inspect: never opened for writing
  std::map<char, int> overrides;  // --drive C=2
  bool deriveOnly = false;        // inspect: derive even when a description is stored
};

struct ImageOpening;

class OpenImage {
 public:
  OpenImage(std::unique_ptr<ImageEngine> engine, std::filesystem::path image, std::filesystem::path folder);
  ~OpenImage();
  OpenImage(const OpenImage&) = delete;
  OpenImage& operator=(const OpenImage&) = delete;

  // The machine folder to mount (IMAGE.kade/machine).
  const std::filesystem::path& machineFolder() const { return machineFolder_; }
  const kernel::MachineDescription& description() const { return description_; }
  const std::vector<PartitionFacts>& partitions() const { return partitions_; }
  const std::map<char, std::string>& formats() const { return formats_; }
  const std::string& format() const { return format_; }

  // Unmounts the drives, syncs the guest's file systems, stops the
  // appliance and flushes the image file on the host. Returns an error
  // message, empty when all of it was done.
  std::string Close();

 private:
  friend ImageOpening OpenImageMachine(const ImageRequest& request, std::ostream& err);
  std::unique_ptr<ImageEngine> engine_;
  std::filesystem::path image_, folder_, machineFolder_;
  std::vector<std::filesystem::path> mounts_;  // innermost last
  unsigned connection_ = 0;                    // the FUSE connection of the appliance's view
  kernel::MachineDescription description_;
  std::vector<PartitionFacts> partitions_;
  std::map<char, std::string> formats_;
  std::string format_;
  bool readOnly_ = false;
  bool closed_ = false;
};

struct ImageOpening {
  std::unique_ptr<OpenImage> image;
  int status = 0;  // kade's exit status when image is null
  std::string error;
};

// Opens the image for one run: one appliance launch, a line of progress on
// err while it starts.
ImageOpening OpenImageMachine(const ImageRequest& request, std::ostream& err);

}  // namespace host
