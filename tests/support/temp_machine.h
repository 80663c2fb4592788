// A machine directory for one test: a temporary folder with machine.toml and
// one folder per drive, filled with the files a test needs and removed (and
// unmounted, when it mounted it) at the end.
//
//   kadetest::TempMachine machine;
//   machine.File("C:\\CONFIG.SYS", "SET HOSTNAME=a\r\n").Dir("C:\\VORN\\BIN");
//   machine.Mount();
//   ... kernel services now work on it ...
//   EXPECT_EQ(machine.Read("C:\\VORN\\BIN\\QELCONFG.INI"), expected);
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace kadetest {

// Writes a host file whole, creating its folders; throws when it cannot.
void WriteBytes(const std::filesystem::path& file, std::string_view content);

// Boot drive C, version 2, PATH C:\OS2, code page 850, country 1.
extern const char* const kDefaultMachineToml;

class TempMachine {
 public:
  explicit TempMachine(std::string_view machineToml = kDefaultMachineToml);
  // The machine's folder below parent instead of the system's temporary folder.
  TempMachine(std::string_view machineToml, const std::filesystem::path& parent);
  ~TempMachine();
  TempMachine(const TempMachine&) = delete;
  TempMachine& operator=(const TempMachine&) = delete;

  const std::filesystem::path& root() const { return root_; }

  // The host file of a machine path ("C:\A\B" -> ROOT/C/A/B). Components are
  // taken as written: use the case the files were created with.
  std::filesystem::path HostPath(std::string_view machinePath) const;

  // Creates a file (and its folders) with exactly these bytes.
  TempMachine& File(std::string_view machinePath, std::string_view content);
  // Creates a folder and its parents.
  TempMachine& Dir(std::string_view machinePath);
  // Copies a host file into the machine.
  TempMachine& Copy(const std::filesystem::path& from, std::string_view machinePath);
  // Copies a machine folder (machine.toml and its drives) over this one.
  TempMachine& CopyMachine(const std::filesystem::path& machineFolder);
  // Replaces machine.toml.
  TempMachine& Description(std::string_view machineToml);

  bool Exists(std::string_view machinePath) const;
  // The bytes of a file; empty when it does not exist.
  std::string Read(std::string_view machinePath) const;

  // Makes this the machine of the kernel services; fails the test on error.
  void Mount();

 private:
  std::filesystem::path root_;
  bool mounted_ = false;
};

}  // namespace kadetest
