// The files a run created, changed or deleted on a machine, each with its
// size, SHA-256 and bytes before and after, by DOS path ("C:\VORN\BIN\X").
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace host {

struct FileVersion {
  std::string bytes;
  std::uintmax_t size() const { return bytes.size(); }
};

struct FileChange {
  enum class Action { Created, Changed, Deleted };
  std::string dosPath;
  Action action = Action::Changed;
  std::optional<FileVersion> before;  // none when created
  std::optional<FileVersion> after;   // none when deleted
  std::optional<std::string> diff;    // what a dry run shows of it
};

const char* ActionName(FileChange::Action action);

// Every file on the drives of a machine (DOS path -> bytes); kade's own
// folder .kade and the new files of unfinished writes are left out.
using DriveFiles = std::map<std::string, std::string>;
DriveFiles ReadDriveFiles(const std::filesystem::path& machine);

// What differs between two readings, in the order of their DOS paths.
std::vector<FileChange> ChangesBetween(const DriveFiles& before, const DriveFiles& after);

}  // namespace host
