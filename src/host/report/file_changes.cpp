#include "host/report/file_changes.h"

#include <fstream>
#include <iterator>
#include <system_error>

namespace host {

namespace fs = std::filesystem;

namespace {

bool IsDriveFolder(const fs::directory_entry& entry) {
  const std::string name = entry.path().filename().string();
  std::error_code error;
  return name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z' && entry.is_directory(error);
}

// The new file of a write under way: .NAME.kade-PID-XXXXXX beside its target.
bool IsUnfinishedWrite(const fs::path& file) {
  const std::string name = file.filename().string();
  return name.size() > 1 && name[0] == '.' && name.find(".kade-") != std::string::npos;
}

std::string DosPath(char drive, const fs::path& relative) {
  std::string path(1, drive);
  path += ":";
  for (const fs::path& component : relative) path += "\\" + component.string();
  return path;
}

std::string Contents(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

const char* ActionName(FileChange::Action action) {
  switch (action) {
    case FileChange::Action::Created: return "created";
    case FileChange::Action::Changed: return "changed";
    case FileChange::Action::Deleted: return "deleted";
  }
  return "changed";
}

DriveFiles ReadDriveFiles(const fs::path& machine) {
  DriveFiles files;
  std::error_code error;
  for (const fs::directory_entry& drive : fs::directory_iterator(machine, error)) {
    if (!IsDriveFolder(drive)) continue;
    const char letter = drive.path().filename().string()[0];
    for (auto it = fs::recursive_directory_iterator(drive.path(), fs::directory_options::skip_permission_denied, error);
         it != fs::recursive_directory_iterator(); it.increment(error)) {
      if (error) break;
      std::error_code kind;
      if (!it->is_regular_file(kind) || IsUnfinishedWrite(it->path())) continue;
      files[DosPath(letter, it->path().lexically_relative(drive.path()))] = Contents(it->path());
    }
  }
  return files;
}

std::vector<FileChange> ChangesBetween(const DriveFiles& before, const DriveFiles& after) {
  std::vector<FileChange> changes;
  auto old = before.begin();
  auto now = after.begin();
  while (old != before.end() || now != after.end()) {
    FileChange change;
    if (now == after.end() || (old != before.end() && old->first < now->first)) {
      change = {old->first, FileChange::Action::Deleted, FileVersion{old->second}, std::nullopt, std::nullopt};
      ++old;
    } else if (old == before.end() || now->first < old->first) {
      change = {now->first, FileChange::Action::Created, std::nullopt, FileVersion{now->second}, std::nullopt};
      ++now;
    } else {
      const bool same = old->second == now->second;
      change = {now->first, FileChange::Action::Changed, FileVersion{old->second}, FileVersion{now->second}, std::nullopt};
      ++old;
      ++now;
      if (same) continue;
    }
    changes.push_back(std::move(change));
  }
  return changes;
}

}  // namespace host
