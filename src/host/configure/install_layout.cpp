/*
 * Follows the link /proc/self/exe to the running program and steps from its folder to the sibling
 * lib and share folders, taking the installed subfolder only when it exists.
 */
#include "host/configure/install_layout.h"

#include <system_error>

namespace host {

namespace fs = std::filesystem;

namespace {

// BASE/kade when it is a folder (the installed layout), else BASE.
fs::path KadeFolderIn(const fs::path& base) {
  std::error_code error;
  fs::path own = base / "kade";
  return fs::is_directory(own, error) ? own : base;
}

}  // namespace

fs::path ProgramFolder() {
  std::error_code error;
  fs::path self = fs::read_symlink("/proc/self/exe", error);
  // The parent of "." is empty, so the other folders then start at lib and share in the current
  // directory.
  if (error) return fs::path(".");
  return self.parent_path();
}

fs::path LibraryFolder() {
  const fs::path lib = ProgramFolder().parent_path() / "lib";
  std::error_code error;
  const fs::path installed = lib / KADE_LIBRARY_ARCHITECTURE / "kade";
  return fs::is_directory(installed, error) ? installed : lib;
}

fs::path ResourceFolder() { return KadeFolderIn(ProgramFolder().parent_path() / "share"); }

}  // namespace host
