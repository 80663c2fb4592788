// A machine directory for the benchmarks that go through the kernel
// services: a temporary folder with machine.toml and drive C, mounted while
// the object lives and removed afterwards.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace bench {

class BenchMachine {
 public:
  explicit BenchMachine(int codepage = 850);
  ~BenchMachine();
  BenchMachine(const BenchMachine&) = delete;
  BenchMachine& operator=(const BenchMachine&) = delete;

  const std::filesystem::path& root() const { return root_; }
  // The host file of a path on drive C ("\VORN\BIN" -> ROOT/C/VORN/BIN).
  std::filesystem::path HostPath(std::string_view drivePath) const;
  void Write(std::string_view drivePath, std::string_view content) const;

 private:
  std::filesystem::path root_;
};

}  // namespace bench
