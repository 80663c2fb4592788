// kade's side of the history module: loaded with dlopen when first needed.
#include <dlfcn.h>

#include <stdexcept>

#include "host/history/history_store.h"
#include "host/configure/install_layout.h"

namespace host {

// Returns null with error set when the library or its entry point cannot be found. The caller owns
// the store, whose virtual destructor is code of the module, so the module must not be closed
// while a store lives.
std::unique_ptr<HistoryStore> OpenHistory(const std::filesystem::path& machine, std::string* error) {
  const std::filesystem::path file = LibraryFolder() / "libkade_history.so";
  // Kept for the life of the process: the history's code lives there.
  void* module = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) {
    const char* why = dlerror();
    *error = "cannot load the history module " + file.string() + ": " + (why ? why : "unknown error");
    return nullptr;
  }
  auto entry = reinterpret_cast<decltype(&KadeHistoryOpen)>(dlsym(module, kHistoryOpenEntry));
  if (entry == nullptr) {
    *error = file.string() + " has no entry " + kHistoryOpenEntry;
    return nullptr;
  }
  return std::unique_ptr<HistoryStore>(entry(machine.c_str()));
}

// The store is opened at the first commit that records and kept in *store for later ones. The
// recorder keeps the pointers store and problems, so both must outlive it; facts is called at each
// recording.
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
      // A history that fails does not stop the save: the message is kept and nothing is staged.
      problems->push_back(e.what());
      return std::vector<kernel::StagedFile>();
    }
  };
}

}  // namespace host
