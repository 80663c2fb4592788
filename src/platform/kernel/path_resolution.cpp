// X:\A\B names MACHINE/X/A/B. Existing components are matched without regard
// to letter case, so that the module's upper-case names find files created
// in any case; "." and ".." stay inside the drive's folder, and a link that
// leads out of the machine's drive folders is refused.
#include "platform/kernel/path_resolution.h"

#include <cctype>
#include <system_error>
#include <vector>

#include "platform/kernel/machine_state.h"

namespace platform::kernel {

namespace fs = std::filesystem;

namespace {

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// The entry of directory that is name in some letter case; name itself when
// it exists as written or nothing matches.
std::string MatchComponent(const fs::path& directory, const std::string& name) {
  std::error_code error;
  if (fs::exists(fs::symlink_status(directory / name, error))) return name;
  for (fs::directory_iterator it(directory, error), end; !error && it != end; it.increment(error)) {
    std::string candidate = it->path().filename().string();
    if (SameIgnoringCase(candidate, name)) return candidate;
  }
  return name;
}

std::vector<std::string> Components(std::string_view path) {
  std::vector<std::string> components;
  std::string current;
  auto flush = [&] {
    if (current == "..") {
      if (!components.empty()) components.pop_back();
    } else if (!current.empty() && current != ".") {
      components.push_back(current);
    }
    current.clear();
  };
  for (char c : path) {
    if (IsSeparator(c)) {
      flush();
    } else {
      current += c;
    }
  }
  flush();
  return components;
}

// Whether the file, with every link resolved, lies in a drive folder of the
// machine.
bool InsideDriveFolders(const MountedMachine& machine, const fs::path& file) {
  std::error_code error;
  fs::path real = fs::weakly_canonical(file, error);
  if (error) return false;
  fs::path relative = real.lexically_relative(machine.canonicalRoot);
  if (relative.empty() || *relative.begin() == "..") return false;
  std::string first = relative.begin()->string();
  return first.size() == 1 && first[0] >= 'A' && first[0] <= 'Z';
}

}  // namespace

char BareDrive(std::string_view dosPath) {
  if (dosPath.size() == 2 && dosPath[1] == ':' &&
      std::isalpha(static_cast<unsigned char>(dosPath[0])) &&
      static_cast<unsigned char>(dosPath[0]) < 128)
    return static_cast<char>(std::toupper(static_cast<unsigned char>(dosPath[0])));
  return 0;
}

Resolution Resolve(std::string_view dosPath) {
  Resolution result;
  const MountedMachine* machine = Mounted();
  if (machine == nullptr) {
    result.error = ERROR_PATH_NOT_FOUND;
    return result;
  }
  result.drive = machine->description.bootDrive;
  if (dosPath.size() >= 2 && dosPath[1] == ':') {
    unsigned char letter = static_cast<unsigned char>(dosPath[0]);
    if (letter > 127 || !std::isalpha(letter)) {
      result.error = ERROR_INVALID_DRIVE;
      return result;
    }
    result.drive = static_cast<char>(std::toupper(letter));
    dosPath.remove_prefix(2);
  }
  fs::path file = machine->root / std::string(1, result.drive);
  std::error_code error;
  if (!fs::is_directory(file, error)) {
    result.error = ERROR_INVALID_DRIVE;
    return result;
  }
  bool parentExists = true;
  for (const std::string& component : Components(dosPath)) {
    std::string name = parentExists ? MatchComponent(file, component) : component;
    file /= name;
    if (parentExists) parentExists = fs::is_directory(file, error);
  }
  if (!InsideDriveFolders(*machine, file)) {
    result.error = ERROR_PATH_NOT_FOUND;
    return result;
  }
  result.host = file;
  return result;
}

}  // namespace platform::kernel
