// X:\A\B names MACHINE/X/A/B. Existing components are matched without regard
// to letter case, so that the module's upper-case names find files created
// in any case; "." and ".." stay inside the drive's folder, and a link that
// leads out of the machine's drive folders is refused.
#include "platform/kernel/path_resolution.h"

#include <cctype>
#include <system_error>
#include <vector>

#include "platform/kernel/machine_state.h"
#include "platform/kernel/pending_files.h"
#include "platform/kernel/short_names.h"

namespace kernel {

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

struct Match {
  std::string name;
  fs::file_status status;  // of the entry itself, not where a link leads
};

// The entry of directory that is name in some letter case; name itself when
// it exists as written or nothing matches (then with status not_found).
Match MatchComponent(const fs::path& directory, const std::string& name) {
  std::error_code error;
  fs::file_status status = fs::symlink_status(directory / name, error);
  if (fs::exists(status)) return {name, status};
  for (fs::directory_iterator it(directory, error), end; !error && it != end; it.increment(error)) {
    std::string candidate = it->path().filename().string();
    if (SameIgnoringCase(candidate, name)) return {candidate, it->symlink_status(error)};
  }
  return {name, fs::file_status(fs::file_type::not_found)};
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
  fs::path canonical = machine->canonicalRoot / std::string(1, result.drive);
  std::error_code error;
  const fs::file_status driveStatus = fs::symlink_status(file, error);
  bool linkFree = !fs::is_symlink(driveStatus) && dosPath.find('\0') == std::string_view::npos;
  if (!(linkFree ? fs::is_directory(driveStatus) : fs::is_directory(file, error))) {
    result.error = ERROR_INVALID_DRIVE;
    return result;
  }
  bool parentExists = true;
  const bool shortNames = machine->description.shortNameDrives.count(result.drive) != 0;
  for (const std::string& component : Components(dosPath)) {
    Match match = parentExists ? MatchComponent(file, component) : Match{component, {}};
    // A name that FAT cannot hold is refused before anything is made of it.
    if (shortNames && !fs::exists(match.status) && !IsShortName(component)) {
      result.error = ERROR_FILENAME_EXCED_RANGE;
      return result;
    }
    file /= match.name;
    canonical /= match.name;
    if (!parentExists) continue;
    if (fs::is_symlink(match.status)) {
      linkFree = false;
      parentExists = fs::is_directory(file, error);
    } else {
      parentExists = fs::is_directory(match.status);
    }
  }
  // A path that passes no link stays in the drive's folder by construction
  // ("." and ".." are taken away above); one that passes a link is checked
  // where the links lead.
  if (!linkFree && !InsideDriveFolders(*machine, file)) {
    result.error = ERROR_PATH_NOT_FOUND;
    return result;
  }
  if (linkFree) result.canonical = canonical;
  result.host = file;
  // A file the open transaction created is not on the disk yet: it is the
  // one that this name means in any letter case.
  if (const PendingFile* pending = FindPending(file); pending != nullptr && pending->target != file) {
    result.host = pending->target;
    result.canonical = pending->canonical;
  }
  return result;
}

}  // namespace kernel
