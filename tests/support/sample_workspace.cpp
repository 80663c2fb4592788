/*
 * Gives end-to-end tests a scratch folder in the host's temporary directory, puts copies of sample
 * machines in it and reads back what a run left there. Machine copies a sample and then adds the
 * built resource files, while FilesBelow turns a folder into a map of contents.
 */
#include "support/sample_workspace.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <sstream>

namespace kadetest {

namespace fs = std::filesystem;

std::string UniqueName(const std::string& prefix) {
  // The counter separates calls that see the same clock value, and is atomic so that threads can
  // share it.
  static std::atomic<unsigned> counter{0};
  return prefix + std::to_string(::getpid()) + "-" +
         std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) + "-" + std::to_string(counter++);
}

Workspace::Workspace() : root_(fs::temp_directory_path() / UniqueName("kade-work-")) { fs::create_directories(root_); }

Workspace::~Workspace() {
  // With an error code remove_all does not throw on a file system error, which in a destructor
  // would end the program.
  std::error_code ignored;
  fs::remove_all(root_, ignored);
}

fs::path Workspace::Machine(const std::string& name, const std::string& sample) {
  // A name serves once per workspace: the copies do not overwrite, so files that are already there
  // make them throw.
  const fs::path machine = root_ / name;
  fs::copy(fs::path(KADE_SOURCE_DIR) / "machines" / sample, machine, fs::copy_options::recursive);
  const fs::path share = fs::path(KADE_BUILD_DIR) / "share";
  fs::create_directories(machine / "C" / "KADE" / "DLL");
  fs::copy_file(share / "FENUMRES.DLL", machine / "C" / "KADE" / "DLL" / "FENUMRES.DLL");
  fs::copy_file(share / "KADEHELP.HLP", machine / "C" / "KADE" / "KADEHELP.HLP");
  return machine;
}

// A file that cannot be opened gives an empty string, just as an empty file does.
std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::map<std::string, std::string> FilesBelow(const fs::path& root) {
  std::map<std::string, std::string> files;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    if (it->is_directory() && it->path().filename() == ".kade") {
      // Without this the walk would still go into the folder, as continue skips only the entry
      // itself.
      it.disable_recursion_pending();
      continue;
    }
    if (it->is_regular_file()) files[fs::relative(it->path(), root).string()] = ReadFile(it->path());
  }
  return files;
}

}  // namespace kadetest
