// The history kept as a bare git repository, written and read by kade's own
// code (history_objects.h, history_pack.h, history_repository.h): zlib and
// nettle, nothing loaded at start. Linked directly by the tests that read a
// machine's history.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/history/history_store.h"

namespace host {

namespace git {
class Repository;
}

class History : public HistoryStore {
 public:
  explicit History(const std::filesystem::path& machine);
  ~History() override;
  History(const History&) = delete;
  History& operator=(const History&) = delete;

  std::vector<kernel::StagedFile> Record(const kernel::TransactionChanges& changes, const EntryFacts& facts,
                                         unsigned limit) override;
  std::vector<HistoryEntry> Entries(std::string* error) const override;
  std::optional<std::string> LastWritten(const std::string& dosPath, bool* known) const override;
  void DropUnreachable() override;

 private:
  git::Repository& Repo() const;
  // Record, with the chain rebuilt from the commits when rebuild says so.
  std::vector<kernel::StagedFile> RecordWith(const kernel::TransactionChanges& changes, const EntryFacts& facts,
                                             unsigned limit, bool rebuild);
  std::filesystem::path machine_;
  std::filesystem::path directory_;
  mutable std::unique_ptr<git::Repository> repository_;
  // What the last Record staged: its branch head and the packs that no kept
  // entry needs once that head is in place.
  struct Staged {
    std::array<std::uint8_t, 20> head;
    std::vector<std::string> drops;
  };
  std::optional<Staged> staged_;
};

}  // namespace host
