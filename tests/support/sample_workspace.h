// What the end-to-end tests of the front ends share: a scratch folder with
// copies of the sample machines, and the files a run left on a machine.
#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace kadetest {

// prefix, then the process id, the time and a counter: a name no other test
// of this or another process has.
std::string UniqueName(const std::string& prefix);

// A scratch folder with copies of the sample machine, removed at the end.
class Workspace {
 public:
  Workspace();
  ~Workspace();
  Workspace(const Workspace&) = delete;
  Workspace& operator=(const Workspace&) = delete;

  // A copy of machines/<sample> with the resource module and help library
  // installed in C:\KADE.
  std::filesystem::path Machine(const std::string& name, const std::string& sample = "sample");
  std::filesystem::path File(const std::string& name) const { return root_ / name; }
  const std::filesystem::path& root() const { return root_; }

 private:
  std::filesystem::path root_;
};

std::string ReadFile(const std::filesystem::path& file);

// Every file below root (but the kernel's own .kade folder) with its bytes,
// by its path relative to root.
std::map<std::string, std::string> FilesBelow(const std::filesystem::path& root);

}  // namespace kadetest
