// The history kept as a bare git repository with libgit2 (see
// history_store.h for its layout); built into the history module, and linked
// directly by the tests that read a machine's history.
#pragma once

#include <filesystem>
#include <memory>

#include "host/history/history_store.h"

namespace host {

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
  struct Repository;
  std::filesystem::path directory_;
  std::unique_ptr<Repository> repository_;
  bool rewritten_ = false;
};

}  // namespace host
