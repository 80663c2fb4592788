/*
 * Builds a throwaway machine directory under the host's temporary folder, mounts it, and turns
 * drive C paths into host paths below it. The process id and clock reading in the folder name keep
 * runs apart. machine.toml has to exist before the mount, and the destructor unmounts before it
 * deletes the tree.
 */
#include "bench/bench_machine.h"

#include <unistd.h>

#include <chrono>
#include <fstream>
#include <stdexcept>

#include "platform/kernel/machine.h"
#include "support/temp_machine.h"

namespace bench {

using kadetest::WriteBytes;

BenchMachine::BenchMachine(int codepage) {
  const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  root_ = std::filesystem::temp_directory_path() /
          ("kade-bench-" + std::to_string(::getpid()) + "-" + std::to_string(stamp));
  std::filesystem::create_directories(root_ / "C");
  WriteBytes(root_ / "machine.toml", "boot = \"C\"\nos-major = 2\npath = 'C:\\OS2'\ncodepage = " +
                                         std::to_string(codepage) + "\ncountry = 1\n");
  const std::string error = kernel::MountMachine(root_);
  if (!error.empty()) throw std::runtime_error("cannot mount the benchmark machine: " + error);
}

BenchMachine::~BenchMachine() {
  kernel::UnmountMachine();
  std::error_code ignored;
  std::filesystem::remove_all(root_, ignored);
}

std::filesystem::path BenchMachine::HostPath(std::string_view drivePath) const {
  std::filesystem::path path = root_ / "C";
  std::string component;
  // The added backslash flushes the last component, and empty ones are skipped, so a doubled or
  // trailing backslash changes nothing. A drive prefix is not stripped: "C:" would become a folder
  // name.
  for (char c : std::string(drivePath) + "\\") {
    if (c != '\\') {
      component += c;
    } else if (!component.empty()) {
      path /= component;
      component.clear();
    }
  }
  return path;
}

void BenchMachine::Write(std::string_view drivePath, std::string_view content) const {
  WriteBytes(HostPath(drivePath), content);
}

}  // namespace bench
