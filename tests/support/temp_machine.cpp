/*
 * Keeps a test machine as a host folder that holds machine.toml and one folder for each drive
 * letter in use. HostPath translates machine paths, and the functions that fill or read the
 * machine by such paths go through it; those that fill it return the machine so that calls can be
 * chained. Mount makes the folder the kernel's current machine, and the destructor undoes that and
 * deletes the folder.
 */
#include "support/temp_machine.h"

#include <atomic>
#include <cctype>
#include <chrono>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <unistd.h>

#include "platform/kernel/machine.h"

namespace kadetest {

// The path is in single quotes because TOML takes a backslash literally there; in double quotes it
// would start an escape.
const char* const kDefaultMachineToml =
    "boot = \"C\"\n"
    "os-major = 2\n"
    "path = 'C:\\OS2'\n"
    "codepage = 850\n"
    "country = 1\n";

namespace {

std::filesystem::path UniqueDirectory(const std::filesystem::path& parent) {
  static std::atomic<unsigned> counter{0};
  auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  std::ostringstream name;
  name << "kade-machine-" << ::getpid() << '-' << stamp << '-' << counter++;
  return parent / name.str();
}

}  // namespace

// Creates missing parent folders and replaces earlier content. The one check after the write also
// catches a file that could not be opened.
void WriteBytes(const std::filesystem::path& file, std::string_view content) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

TempMachine::TempMachine(std::string_view machineToml)
    : TempMachine(machineToml, std::filesystem::temp_directory_path()) {}

TempMachine::TempMachine(std::string_view machineToml, const std::filesystem::path& parent)
    : root_(UniqueDirectory(parent)) {
  // Only drive C exists from the start; another drive's folder appears when something is first put
  // on it.
  std::filesystem::create_directories(root_ / "C");
  Description(machineToml);
}

TempMachine::~TempMachine() {
  // Another machine may have been mounted since, and that one must stay, so the kernel is released
  // only if it still uses this folder. This comes before the removal, so that the kernel is not
  // left with a deleted folder.
  if (mounted_ && kernel::MachineMounted() && kernel::MachineDirectory() == root_) {
    kernel::UnmountMachine();
  }
  std::error_code ignored;
  std::filesystem::remove_all(root_, ignored);
}

// Example: d:\TCPIP\\BIN/X.CMD becomes D/TCPIP/BIN/X.CMD below the root. The drive letter is
// raised to upper case, both slashes separate, empty components are dropped, and a path without a
// drive is taken to be on C. Other letters keep their case, so on a case-sensitive host a file
// must be asked for as it was created.
std::filesystem::path TempMachine::HostPath(std::string_view machinePath) const {
  std::string drive = "C";
  if (machinePath.size() >= 2 && machinePath[1] == ':') {
    // The cast is needed because toupper is undefined for the negative values that a plain char
    // can hold.
    drive = std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(machinePath[0]))));
    machinePath.remove_prefix(2);
  }
  std::filesystem::path path = root_ / drive;
  std::string component;
  for (char c : machinePath) {
    if (c == '\\' || c == '/') {
      if (!component.empty()) path /= component;
      component.clear();
    } else {
      component += c;
    }
  }
  if (!component.empty()) path /= component;
  return path;
}

TempMachine& TempMachine::File(std::string_view machinePath, std::string_view content) {
  WriteBytes(HostPath(machinePath), content);
  return *this;
}

TempMachine& TempMachine::Dir(std::string_view machinePath) {
  std::filesystem::create_directories(HostPath(machinePath));
  return *this;
}

TempMachine& TempMachine::Copy(const std::filesystem::path& from, std::string_view machinePath) {
  std::filesystem::path to = HostPath(machinePath);
  std::filesystem::create_directories(to.parent_path());
  std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
  return *this;
}

// Merges the folder into the root: files of the same name are replaced, machine.toml among them if
// the folder has one, and the rest stay.
TempMachine& TempMachine::CopyMachine(const std::filesystem::path& machineFolder) {
  std::filesystem::copy(machineFolder, root_,
                        std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
  return *this;
}

TempMachine& TempMachine::Description(std::string_view machineToml) {
  WriteBytes(root_ / "machine.toml", machineToml);
  return *this;
}

bool TempMachine::Exists(std::string_view machinePath) const { return std::filesystem::exists(HostPath(machinePath)); }

// A missing file reads as an empty string, so a test that must tell it from an empty file also
// asks Exists.
std::string TempMachine::Read(std::string_view machinePath) const {
  std::ifstream in(HostPath(machinePath), std::ios::binary);
  if (!in) return {};
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

void TempMachine::Mount() {
  std::string error = kernel::MountMachine(root_);
  if (!error.empty()) throw std::runtime_error("cannot mount the test machine: " + error);
  // Reached only after a successful mount, so the destructor does not unmount on behalf of a
  // machine that never was mounted.
  mounted_ = true;
}

}  // namespace kadetest
