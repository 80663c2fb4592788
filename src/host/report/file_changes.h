// The files a run created, changed or deleted on a machine, each with its
// size, SHA-256 and bytes before and after, by DOS path ("C:\VORN\BIN\X").
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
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

// What tells a later reading that a file still holds the bytes read: the
// same file (device, inode), size and times.
struct FileStamp {
  std::uintmax_t device = 0, inode = 0, size = 0;
  std::int64_t modified = 0, changed = 0;  // nanoseconds since the epoch
  bool operator==(const FileStamp&) const = default;
};

// A file's bytes as a reading read them, into memory not cleared first
// (a machine's resource files are most of what a reading reads).
struct ReadBytes {
  std::unique_ptr<char[]> data;
  std::size_t size = 0;
  std::string_view view() const { return {data.get(), size}; }
};

// Every file on the drives of a machine, by DOS path; kade's own folder
// .kade and the new files of unfinished writes are left out.
struct DriveFiles {
  // The bytes; none where a later reading found the file as the earlier
  // reading left it (its bytes are the earlier reading's).
  std::map<std::string, std::optional<ReadBytes>> files;
  // The stamps that can speak for a file's bytes at a later reading: those
  // of files last changed well before this reading began, on a file system
  // whose times are finer than a millisecond. (A file changed in the tick
  // of the reading may change again in the same tick with the same times.)
  std::map<std::string, FileStamp> settled;
};

// A reading; after an earlier one, the files whose stamps it settled and
// that still have them are not read again.
DriveFiles ReadDriveFiles(const std::filesystem::path& machine, const DriveFiles* earlier = nullptr);

// What differs between two readings, in the order of their DOS paths.
std::vector<FileChange> ChangesBetween(const DriveFiles& before, const DriveFiles& after);

}  // namespace host
