// Why qemu cannot open a disk image, in its own words: the appliance's
// launch fails on a damaged image header with only "guestfs_launch failed",
// while qemu-img (which comes with the engine's qemu) names the fault.
#pragma once

#include <filesystem>
#include <string>

namespace host {

// qemu-img's reason, one line without its program name ("Unsupported
// cluster size: 2^2"), when `qemu-img info` cannot open image in format;
// empty when it can, or when qemu-img cannot be run.
std::string QemuOpenProblem(const std::filesystem::path& image, const std::string& format);

}  // namespace host
