// The history as kade's runs use it: the store, and the recorder that the
// kernel's transaction calls at each commit.
#include <stdexcept>

#include "host/history/history_git.h"

namespace host {

std::unique_ptr<HistoryStore> OpenHistory(const std::filesystem::path& machine, std::string* /*error*/) {
  return std::make_unique<History>(machine);
}

kernel::CommitRecorder HistoryRecorder(const std::filesystem::path& machine, std::function<EntryFacts()> facts,
                                       unsigned limit, std::unique_ptr<HistoryStore>* store,
                                       std::vector<std::string>* problems) {
  return [machine, facts = std::move(facts), limit, store, problems](const kernel::TransactionChanges& changes) {
    if (limit == 0) return std::vector<kernel::StagedFile>();
    try {
      if (!*store) {
        std::string error;
        *store = OpenHistory(machine, &error);
        if (!*store) throw std::runtime_error(error);
      }
      return (*store)->Record(changes, facts(), limit);
    } catch (const std::exception& e) {
      problems->push_back(e.what());
      return std::vector<kernel::StagedFile>();
    }
  };
}

}  // namespace host
