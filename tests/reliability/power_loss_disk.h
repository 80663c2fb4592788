// A disk that loses power: from a folder as it was (all of it on the disk)
// and the calls a run made in it, the folders a power loss at one of those
// calls may leave behind, under these rules (ext4's default ordering where
// it promises something, nothing more):
//
// - a file's bytes are on the disk once the file was flushed (fsync or
//   fdatasync) after they were written; bytes written since may be all
//   there, none there (the file keeps what was flushed; a new file is empty),
//   or cut at a 512-byte sector;
// - the entries of a folder (a file made, renamed into it, linked, deleted)
//   are on the disk once the folder was flushed after they were made; those
//   made since may or may not be there: all, none, each folder's alone, all
//   but each folder's, or the first N of them in the order they were made;
// - a folder made during the run is there once it or the folder holding it
//   was flushed (a folder's flush commits the journal that made it);
// - a flush of the whole file system (sync, syncfs) keeps everything.
//
// A device that says it flushed and did not is not modelled.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "reliability/power_loss_record.h"

namespace reliability::power {

struct Entry {
  enum class Kind { File, Folder, Symlink } kind = Kind::File;
  std::string bytes;  // a file's content, a link's target
  unsigned mode = 0644;
};
// What a folder holds, by path below it ("" left out).
using Tree = std::map<std::string, Entry>;

Tree ReadTree(const std::filesystem::path& folder);
void WriteTree(const Tree& tree, const std::filesystem::path& folder);

struct Image {
  std::string pattern;  // which writes and entries were lost
  Tree tree;
};

// The points at which the power goes: before each flush of the recording,
// and after its last call (indices into calls: the calls before it were made).
std::vector<std::size_t> CrashPoints(const std::vector<Call>& calls);

// The distinct folders a loss of power before calls[point] may leave, from
// before (the folder before the first call).
std::vector<Image> ImagesAt(const Tree& before, const std::vector<Call>& calls, std::size_t point);

}  // namespace reliability::power
