// The chain of kept commits as a save reads it, without walking the history
// and without reading what it does not need:
//  - kade-entries: one record of fixed width per commit, oldest first. A save
//    writes its records in place at the end and reads others by position
//    (the newest, and the oldest kept entry found by halving), so that its
//    work does not grow with the entries kept. The records are a cache of
//    what the commits say, never flushed: records past the count that
//    kade-packs gives are a failed save's and are written over; a chain
//    whose last record is not the branch's head, or a record that does not
//    read back or does not agree with its commit, is rebuilt from the commits.
//  - kade-packs: the packs and the records whose commits each holds, the
//    first record kept, the count of records and the packs still to be
//    removed. Short (packs are folded together, history_store.cpp), written
//    whole by each save and put in place by the kernel's commit.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "host/history/history_objects.h"
#include "platform/kernel/unique_fd.h"

namespace host::git {

struct ChainRecord {
  ObjectId commit{};
  bool entry = false;         // an entry; else a "found" commit (or git's own)
  unsigned long number = 0;   // its entry number; else the last one before it
  unsigned long ordinal = 0;  // entries among the records up to this one
};

// A pack and the records whose commits it holds.
struct PackRange {
  std::string pack;  // empty: not known (loose objects, packs of git's own)
  std::size_t first = 0, last = 0;
  unsigned level = 0;  // 0: one save's; n + 1: folded from packs of level n
};

struct PackList {
  std::size_t records = 0;         // the records of the branch's chain
  std::size_t start = 0;           // the first kept (the base, when the history is cut)
  std::vector<PackRange> packs;    // oldest first
  std::vector<std::string> drops;  // packs that no kept commit needs, still to be removed
};

// A record that does not read back, or a chain that does not agree with
// the commits: the caller rebuilds it from them.
class StaleChain : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class ChainFile {
 public:
  // The chain of the repository at directory whose branch names head;
  // nothing when its files are missing, of an older kind, or do not end at
  // head.
  static std::optional<ChainFile> Open(const std::filesystem::path& directory, const ObjectId& head);
  // A chain held whole in memory (written whole by the save).
  static ChainFile Whole(std::vector<ChainRecord> records, PackList list);
  // The pack list alone, when it reads; for a chain rebuilt from the commits.
  static std::optional<PackList> ReadPackList(const std::filesystem::path& directory);

  std::size_t size() const { return inFile_ + added_.size(); }
  ChainRecord At(std::size_t index) const;
  // The first record from from on whose ordinal is at least ordinal.
  std::size_t FirstWithOrdinal(std::size_t from, unsigned long ordinal) const;
  void Add(const ChainRecord& record) { added_.push_back(record); }
  PackList& list() { return list_; }
  const PackList& list() const { return list_; }
  // The newest packs (a save reads what it needs from them).
  std::vector<std::string> NewestPacks(std::size_t count) const;
  // The range holding record index; nothing when none does.
  const PackRange* RangeOf(std::size_t index) const;

  // Drops the records before the list's start, so that the file does not
  // grow with the saves: the file is written whole then.
  void Compact();
  // The pack list's text.
  std::string PackListText() const;
  // Writes the records of directory/kade-entries in place, not flushed (a
  // cache of the commits): the added ones at the end of the branch's chain
  // (over a failed save's), or all of them for a chain held whole. Throws
  // when it cannot.
  void WriteInPlace(const std::filesystem::path& directory);

 private:
  ChainFile() = default;
  ChainRecord ReadRecord(std::size_t index) const;

  kernel::UniqueFd fd_;
  std::size_t inFile_ = 0;  // records read from the file by position
  std::vector<ChainRecord> added_;
  PackList list_;
  bool whole_ = false;
};

}  // namespace host::git
