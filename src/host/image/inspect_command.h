// `kade inspect IMAGE [--drive C=N]... [--store] [--json]`: opens the disk
// image read-only, finds its drives and reads the boot drive's CONFIG.SYS,
// and prints the description derived, as machine.toml text (or JSON). With
// --store it is written beside the image (IMAGE.kade/machine.toml), where
// every later run takes it instead of inspecting, for the user to edit.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace host {

struct InspectOptions {
  std::filesystem::path image;
  std::map<char, int> overrides;
  bool store = false;
  bool json = false;
};

std::optional<InspectOptions> ParseInspectCommand(const std::vector<std::string>& arguments, std::string* error);
int RunInspect(const InspectOptions& options, std::ostream& out, std::ostream& err);

}  // namespace host
