// What a run did to the disk below one folder, as its system calls show it:
// every write, truncation, creation, rename, link, delete and folder made,
// and every flush of a file, of a folder or of the whole file system, in the
// order the program made them. The calls are recorded at the system-call
// boundary (strace with -y, every buffer in hex), so the kernel's files,
// the history's and any other writer's are seen alike.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace reliability::power {

enum class Step {
  Open,         // path: opened; create (O_CREAT) and truncate (O_TRUNC) say what it may do
  Write,        // path: bytes at offset (kAtTheEnd: appended)
  Truncate,     // path: cut or extended to size
  Create,       // path: a new empty file
  MakeFolder,   // path
  Link,         // path: a second name for from
  Symlink,      // path: a symbolic link to text
  Rename,       // from over path
  Delete,       // path (a file or an empty folder)
  FlushFile,    // path: fsync or fdatasync of a file
  FlushFolder,  // path: fsync of a folder
  FlushAll,     // sync or syncfs
};

struct Call {
  Step step = Step::Write;
  std::string path;               // below the root, "/"-separated, no leading "/"; "" is the root
  std::string from;               // Rename, Link
  std::string bytes;              // Write; Symlink: its target
  unsigned long long offset = 0;  // Write; Truncate: the size
  bool create = false;            // Open
  bool truncate = false;          // Open
  std::string line;               // the system call as traced, shortened, for messages
};

constexpr unsigned long long kAtTheEnd = ~0ull;

// The calls of a trace that touch root, in order. Calls that failed are left
// out; so is everything outside root. A write to a descriptor is placed at
// the descriptor's offset, which the trace's opens, seeks and writes keep.
// A call below root that the recording cannot follow (a vectored write, a
// copy done by the system) is named in unfollowed.
std::vector<Call> ReadRecording(const std::string& straceOutput, const std::filesystem::path& root,
                                std::vector<std::string>* unfollowed);

// The strace options that record what ReadRecording reads.
std::string RecordingOptions();

bool IsFlush(const Call& call);

}  // namespace reliability::power
