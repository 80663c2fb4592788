// The bare git repository of a machine's history as files: its objects
// (loose, as older kade and libgit2 wrote them, or in packs), the branch
// main, the shallow file that cuts off dropped entries, and the chain file
// as older kade wrote it (kade-entries, a line per kept commit; now
// history_chain.h). Plain reads and writes; what a save stages is put in
// place by the kernel's commit.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/history/history_pack.h"

namespace host::git {

// One commit of the kept chain, oldest first: its id, its entry number (0:
// a "found" commit, not an entry) and the pack that holds what it added
// (empty when unknown: loose objects or a foreign pack).
struct ChainLink {
  ObjectId commit{};
  unsigned long entry = 0;
  std::string pack;
};

struct Chain {
  std::vector<ChainLink> links;    // the base (when cut) first, the branch's head last
  std::vector<std::string> drops;  // packs that no kept commit needs, still to be removed
};

class Repository {
 public:
  explicit Repository(std::filesystem::path directory)
      : directory_(std::move(directory)), packFolder_(directory_ / "objects" / "pack") {}

  const std::filesystem::path& directory() const { return directory_; }
  const std::filesystem::path& PackFolder() const { return packFolder_; }
  bool Exists() const;
  // Makes an empty repository, each folder and file flushed, unless one is there.
  void Create() const;

  // The commit that main names; nothing before the first save. Damaged when
  // the branch file holds no id.
  std::optional<ObjectId> Branch() const;
  // The commits whose parents are cut off (git's shallow file).
  std::vector<ObjectId> Shallow() const;
  // The chain file as older kade wrote it; nothing when it is missing or
  // of another kind.
  std::optional<Chain> ReadChain() const;

  // An object from a pack or a loose file; Damaged when it is missing,
  // cut, garbled or oversized.
  Object Read(const ObjectId& id);
  // Packs to look in first (the newest saves' packs: a few).
  void Prefer(std::vector<std::string> packs) { preferred_ = std::move(packs); }
  // Whether id is in one of the packs named.
  bool InPacks(const ObjectId& id, const std::vector<std::string>& packs);
  // Whether the pack is there (its index).
  bool PackThere(const std::string& name) const;
  // The objects of a pack as stored, valid while this repository is.
  std::vector<RawObject> RawObjectsOf(const std::string& name) { return Opened(name)->RawObjects(); }

 private:
  Pack* Opened(const std::string& name);
  std::optional<Object> ReadLoose(const ObjectId& id) const;

  std::filesystem::path directory_;
  std::filesystem::path packFolder_;
  std::vector<std::string> preferred_;
  std::map<std::string, std::unique_ptr<Pack>> packs_;
  std::optional<std::vector<std::string>> packNames_;
};

// Writes bytes to a new file (exclusive, 0644) and flushes it; false with
// errno set when it cannot.
bool WriteFlushed(const std::filesystem::path& file, std::string_view bytes);
// A new file beside target named as kade names its temporaries
// (.NAME.kade-PID-XXXXXX), holding bytes, flushed; throws when it cannot be
// written.
std::filesystem::path StageFile(const std::filesystem::path& target, std::string_view bytes);
// Flushes a folder (after a file was created or renamed in it).
void FlushFolder(const std::filesystem::path& folder);

}  // namespace host::git
