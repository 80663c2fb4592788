// Build-time check of the resource module and the help library: each source
// file and the assembled file must parse. Prints the first fault of each file
// as file:line:column and fails, so that a bad file never gets installed.
//
//   check_resources [--remove-on-failure] --module|--help OUTPUT [SOURCE...]
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pm/resource_module.h"

namespace {

std::string Check(bool module, const std::filesystem::path& file) {
  if (module) return pm::ReadResourceModule(file).error;
  return pm::ReadHelpLibrary(file).error;
}

int Usage() {
  std::fprintf(stderr, "usage: check_resources [--remove-on-failure] --module|--help OUTPUT [SOURCE...]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string_view> args(argv + 1, argv + argc);
  bool removeOnFailure = false;
  if (!args.empty() && args.front() == "--remove-on-failure") {
    removeOnFailure = true;
    args.erase(args.begin());
  }
  if (args.size() < 2 || (args[0] != "--module" && args[0] != "--help")) return Usage();
  const bool module = args[0] == "--module";
  const std::filesystem::path output(args[1]);

  bool failed = false;
  for (std::size_t i = 2; i < args.size(); ++i) {
    std::string error = Check(module, std::filesystem::path(args[i]));
    if (!error.empty()) {
      std::fprintf(stderr, "%s\n", error.c_str());
      failed = true;
    }
  }
  // The assembled file is checked too: sources that parse alone can still
  // clash when joined (a table defined in two of them).
  if (!failed) {
    std::string error = Check(module, output);
    if (!error.empty()) {
      std::fprintf(stderr, "%s\n", error.c_str());
      failed = true;
    }
  }
  if (failed && removeOnFailure) {
    std::error_code ignored;
    std::filesystem::remove(output, ignored);
  }
  return failed ? 1 : 0;
}
