// A temporary machine for the system file tests: a directory with drives C:
// and D:, machine.toml, and the machine mounted for the kernel services.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/kernel/machine.h"
#include "platform/nls/nls.h"

class LocalMachine {
 public:
  explicit LocalMachine(int codepage = 850) {
    static int serial = 0;
    root_ = std::filesystem::temp_directory_path() /
            ("sysfiles-" + std::to_string(getpid()) + "-" + std::to_string(++serial));
    std::filesystem::create_directories(root_ / "C");
    std::filesystem::create_directories(root_ / "D");
    std::ofstream(root_ / "machine.toml")
        << "boot = \"C\"\nos-major = 2\npath = 'C:\\OS2'\ncodepage = " << codepage
        << "\ncountry = 1\n";
    std::string error = platform::MountMachine(root_);
    EXPECT_EQ(error, "");
    nls::LoadLeadByteRanges();
  }
  ~LocalMachine() {
    platform::UnmountMachine();
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  LocalMachine(const LocalMachine&) = delete;
  LocalMachine& operator=(const LocalMachine&) = delete;

  // relative: a path below the machine directory, "C/CONFIG.SYS".
  std::filesystem::path Host(const std::string& relative) const { return root_ / relative; }

  void Write(const std::string& relative, const std::string& bytes) const {
    std::filesystem::create_directories(Host(relative).parent_path());
    std::ofstream(Host(relative), std::ios::binary) << bytes;
  }
  std::string Read(const std::string& relative) const {
    std::ifstream in(Host(relative), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  bool Exists(const std::string& relative) const { return std::filesystem::exists(Host(relative)); }
  void MakeDirectory(const std::string& relative) const {
    std::filesystem::create_directories(Host(relative));
  }

 private:
  std::filesystem::path root_;
};

// The bytes of a fixture file of this test folder.
inline std::string Fixture(const std::string& name) {
  std::ifstream in(std::string(TEST_FIXTURE_DIR) + "/" + name, std::ios::binary);
  EXPECT_TRUE(in.good()) << name;
  return std::string(std::istreambuf_iterator<char>(in), {});
}
