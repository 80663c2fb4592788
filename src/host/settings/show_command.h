// `kade show MACHINE [--json] [--product-dir DIR] [--drive C=N]...`: the machine's settings
// as a settings document, read through the module's own readers. It
// changes nothing on the machine and takes no run lock.
#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "host/commands/drive_option.h"

namespace host::settings {

struct ShowOptions {
  std::filesystem::path machine;
  std::string productDir = "C:\\VORN";
  bool json = false;
  DriveOverrides drives;  // --drive C=2, for a disk image
};

std::optional<ShowOptions> ParseShowCommand(const std::vector<std::string>& arguments, std::string* error);

int RunShow(const ShowOptions& options, std::ostream& out, std::ostream& err);

}  // namespace host::settings
