#include "host/history/history_git.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <set>
#include <sstream>

#include "host/history/history_repository.h"

namespace host {

namespace fs = std::filesystem;
using git::ObjectId;

namespace {

// "C:\VORN\BIN\X" -> {"C", "VORN", "BIN", "X"}, the file's place in a tree.
std::vector<std::string> TreePath(const std::string& dosPath) {
  std::vector<std::string> parts(1);
  for (char c : dosPath) {
    if (c == ':') continue;
    if (c == '\\' || c == '/') {
      if (!parts.back().empty()) parts.emplace_back();
    } else {
      parts.back() += c;
    }
  }
  if (parts.back().empty()) parts.pop_back();
  return parts;
}

const char* ActionWord(kernel::ChangeAction action) {
  switch (action) {
    case kernel::ChangeAction::Created: return "created";
    case kernel::ChangeAction::Deleted: return "deleted";
    case kernel::ChangeAction::Changed: break;
  }
  return "changed";
}

std::string ModeText(const std::optional<unsigned>& mode) {
  if (!mode) return "-";
  char text[8];
  std::snprintf(text, sizeof text, "%04o", *mode);
  return text;
}

std::optional<unsigned> ModeFrom(const std::string& text) {
  unsigned mode = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), mode, 8);
  if (text == "-" || error != std::errc() || end != text.data() + text.size() || mode > 07777) return std::nullopt;
  return mode;
}

// A number of a trailer; Damaged when it is none or does not fit.
unsigned long Number(const std::string& text, const char* what) {
  unsigned long value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || value > 0xffffffffu)
    throw git::Damaged(std::string(what) + " '" + text + "' is no number that kade keeps");
  return value;
}

// The trailers of a message: key -> values in order.
std::multimap<std::string, std::string> Trailers(const std::string& message) {
  std::multimap<std::string, std::string> trailers;
  std::istringstream lines(message);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("Kade-", 0) != 0) continue;
    std::size_t colon = line.find(": ");
    if (colon == std::string::npos) continue;
    trailers.emplace(line.substr(0, colon), line.substr(colon + 2));
  }
  return trailers;
}

std::optional<std::string> Value(const std::multimap<std::string, std::string>& trailers, const char* key) {
  auto it = trailers.find(key);
  if (it == trailers.end()) return std::nullopt;
  return it->second;
}

git::Object ReadKind(git::Repository& repo, const ObjectId& id, git::Kind kind) {
  git::Object object = repo.Read(id);
  if (object.kind != kind)
    throw git::Damaged("object " + git::Hex(id) + " is a " + git::KindName(object.kind) + ", not a " +
                       git::KindName(kind));
  return object;
}

git::CommitFacts ReadCommit(git::Repository& repo, const ObjectId& id) {
  return git::ParseCommit(ReadKind(repo, id, git::Kind::Commit).body);
}

// The files of a tree, loaded as they are asked for and changed in memory;
// Write gives the ids of what changed and the objects to store.
class TreeEditor {
 public:
  TreeEditor(git::Repository& repo, std::optional<ObjectId> tree) : repo_(repo) { root_.id = tree; }

  struct File {
    ObjectId id;
    bool executable;
  };
  std::optional<File> At(const std::vector<std::string>& path) {
    Folder* folder = &root_;
    for (std::size_t i = 0; i + 1 < path.size(); ++i) {
      Load(*folder);
      auto it = folder->items.find(path[i]);
      if (it == folder->items.end() || !it->second.folder) return std::nullopt;
      folder = Sub(it->second);
    }
    Load(*folder);
    auto it = folder->items.find(path.back());
    if (it == folder->items.end() || it->second.folder) return std::nullopt;
    return File{it->second.id, it->second.executable};
  }

  // Sets the file at path to bytes (stored in *objects), or removes it.
  void Put(const std::vector<std::string>& path, const std::optional<std::string>& bytes, bool executable,
           std::vector<git::PackedObject>* objects) {
    Folder* folder = &root_;
    for (std::size_t i = 0; i + 1 < path.size(); ++i) {
      Load(*folder);
      folder->changed = true;
      Item& item = folder->items[path[i]];
      if (!item.folder) item = Item{true, false, {}, nullptr};
      folder = Sub(item);
    }
    Load(*folder);
    folder->changed = true;
    if (!bytes) {
      folder->items.erase(path.back());
      return;
    }
    const ObjectId id = git::IdOf(git::Kind::Blob, *bytes);
    objects->push_back({id, {git::Kind::Blob, *bytes}});
    folder->items[path.back()] = Item{false, executable, id, nullptr};
  }

  // Every folder is written, changed or not, so that a save's pack holds
  // the whole tree of its commit and the next save reads only that pack.
  ObjectId Write(std::vector<git::PackedObject>* objects) {
    LoadAll(root_);
    return *WriteFolder(root_, objects, true);
  }

 private:
  struct Folder;
  struct Item {
    bool folder = false;
    bool executable = false;
    ObjectId id{};
    std::unique_ptr<Folder> sub;
  };
  struct Folder {
    std::optional<ObjectId> id;
    bool loaded = false;
    bool changed = false;
    std::map<std::string, Item> items;
  };

  void Load(Folder& folder) {
    if (folder.loaded) return;
    folder.loaded = true;
    if (!folder.id) return;
    for (git::TreeItem& item : git::ParseTree(ReadKind(repo_, *folder.id, git::Kind::Tree).body))
      folder.items[item.name] = Item{item.folder, item.executable, item.id, nullptr};
  }
  void LoadAll(Folder& folder) {
    Load(folder);
    folder.changed = true;
    for (auto& [name, item] : folder.items)
      if (item.folder) LoadAll(*Sub(item));
  }
  Folder* Sub(Item& item) {
    if (!item.sub) {
      item.sub = std::make_unique<Folder>();
      if (item.id != ObjectId{}) item.sub->id = item.id;
    }
    return item.sub.get();
  }
  // Nothing for a folder left empty (git keeps no empty folders).
  std::optional<ObjectId> WriteFolder(Folder& folder, std::vector<git::PackedObject>* objects, bool root) {
    if (folder.changed) {
      std::vector<git::TreeItem> items;
      for (auto it = folder.items.begin(); it != folder.items.end();) {
        Item& item = it->second;
        if (item.folder && item.sub) {
          std::optional<ObjectId> id = WriteFolder(*item.sub, objects, false);
          if (!id) {
            it = folder.items.erase(it);
            continue;
          }
          item.id = *id;
        }
        items.push_back({it->first, item.folder, item.executable, item.id});
        ++it;
      }
      folder.changed = false;
      if (items.empty() && !root) {
        folder.id.reset();
        return std::nullopt;
      }
      std::string body = git::TreeBody(std::move(items));
      folder.id = git::IdOf(git::Kind::Tree, body);
      objects->push_back({*folder.id, {git::Kind::Tree, std::move(body)}});
    }
    return folder.id;
  }

  git::Repository& repo_;
  Folder root_;
};

// The newest two packs of the chain: those that hold what a save reads.
std::vector<std::string> NewestPacks(const git::Chain& chain) {
  std::vector<std::string> packs;
  for (auto it = chain.links.rbegin(); it != chain.links.rend() && packs.size() < 2; ++it)
    if (!it->pack.empty() && std::find(packs.begin(), packs.end(), it->pack) == packs.end()) packs.push_back(it->pack);
  return packs;
}

// Every object of a tree: its folders and files.
void TreeObjects(git::Repository& repo, const ObjectId& tree, std::set<ObjectId>* ids) {
  if (!ids->insert(tree).second) return;
  for (const git::TreeItem& item : git::ParseTree(ReadKind(repo, tree, git::Kind::Tree).body)) {
    if (item.folder) TreeObjects(repo, item.id, ids);
    else
      ids->insert(item.id);
  }
}

// The chain of main: the chain file when it ends at main's head, else the
// commits walked from the head down to the root or the cut (older kade
// kept no chain file; git may have been used on the repository).
git::Chain ChainOf(git::Repository& repo, const std::optional<ObjectId>& head) {
  if (!head) return {};
  if (std::optional<git::Chain> chain = repo.ReadChain();
      chain && !chain->links.empty() && chain->links.back().commit == *head)
    return std::move(*chain);
  const std::vector<ObjectId> shallow = repo.Shallow();
  git::Chain chain;
  std::optional<ObjectId> id = head;
  std::set<ObjectId> seen;
  while (id) {
    if (!seen.insert(*id).second) throw git::Damaged("its commits form a loop");
    git::CommitFacts commit = ReadCommit(repo, *id);
    git::ChainLink link{*id, 0, ""};
    if (auto entry = Value(Trailers(commit.message), "Kade-Entry")) link.entry = Number(*entry, "an entry number");
    chain.links.push_back(link);
    const bool cut = std::find(shallow.begin(), shallow.end(), *id) != shallow.end();
    id.reset();
    if (!cut && !commit.parents.empty()) id = commit.parents.front();
  }
  std::reverse(chain.links.begin(), chain.links.end());
  return chain;
}

}  // namespace

std::string DamagedHistory(const fs::path& machine, const std::string& what) {
  const std::string history = (machine / ".kade" / "history").string();
  return "the history of " + machine.string() + " is damaged (" + what + "); set it aside with 'mv " + history + " " +
         history + ".damaged' (kade then starts a new one)";
}

// Staged files of kade's own (.NAME.kade-PID-XXXXXX) are the kernel's strays,
// removed at mount; this is what older kade left: objects that libgit2 was
// writing when it was killed, and the fixed staging name of the branch.
void RemoveHistoryLeftovers(const fs::path& machine) {
  const fs::path directory = machine / ".kade" / "history";
  ::unlink((directory / "kade-main.new").c_str());
  DIR* listing = ::opendir((directory / "objects").c_str());
  if (listing == nullptr) return;
  std::vector<std::string> names;
  while (const dirent* item = ::readdir(listing))
    if (std::strncmp(item->d_name, "tmp_object_git2_", 16) == 0) names.emplace_back(item->d_name);
  ::closedir(listing);
  for (const std::string& name : names) {
    struct stat facts {};
    const fs::path file = directory / "objects" / name;
    if (::lstat(file.c_str(), &facts) == 0 && S_ISREG(facts.st_mode)) ::unlink(file.c_str());
  }
}

namespace {

// A damaged history is reported, with how to set it aside, as the error of
// what was asked of it.
template <typename Work>
auto Guarded(const fs::path& machine, Work work) {
  try {
    return work();
  } catch (const git::Damaged& damaged) {
    throw std::runtime_error(DamagedHistory(machine, damaged.what()));
  }
}

int OffsetMinutes(std::time_t time) {
  std::tm local{};
  localtime_r(&time, &local);
  return static_cast<int>(local.tm_gmtoff / 60);
}

}  // namespace

History::History(const fs::path& machine) : machine_(machine), directory_(machine / ".kade" / "history") {}

History::~History() = default;

git::Repository& History::Repo() const {
  if (!repository_) repository_ = std::make_unique<git::Repository>(directory_);
  return *repository_;
}

std::vector<kernel::StagedFile> History::Record(const kernel::TransactionChanges& changes, const EntryFacts& now,
                                                unsigned limit) {
  return Guarded(machine_, [&]() -> std::vector<kernel::StagedFile> {
    std::vector<kernel::StagedFile> staged;
    if (limit == 0) return staged;
    repository_.reset();  // packs come and go between commits
    git::Repository& repo = Repo();
    repo.Create();

    const std::optional<ObjectId> head = repo.Branch();
    git::Chain chain = ChainOf(repo, head);
    repo.Prefer(NewestPacks(chain));
    unsigned long number = 1;
    for (auto it = chain.links.rbegin(); it != chain.links.rend(); ++it)
      if (it->entry != 0) {
        number = it->entry + 1;
        break;
      }
    if (number > 0xffffffffu) throw git::Damaged("its entry numbers are used up");

    std::optional<ObjectId> parent = head;
    TreeEditor tree(repo, head ? std::optional<ObjectId>(ReadCommit(repo, *head).tree) : std::nullopt);
    std::vector<git::PackedObject> objects;
    const std::time_t time = std::time(nullptr);
    const int offset = OffsetMinutes(time);
    auto commit = [&](std::string message, unsigned long entry) {
      git::CommitFacts facts;
      facts.tree = tree.Write(&objects);
      if (parent) facts.parents.push_back(*parent);
      facts.time = time;
      facts.offsetMinutes = offset;
      facts.message = std::move(message);
      std::string body = git::CommitBody(facts);
      const ObjectId id = git::IdOf(git::Kind::Commit, body);
      objects.push_back({id, {git::Kind::Commit, std::move(body)}});
      chain.links.push_back({id, entry, ""});
      parent = id;
    };

    // Files that something other than kade changed since kade last wrote them.
    std::string foundList;
    for (const kernel::FileChange& change : changes.files) {
      for (const std::optional<std::string>* bytes : {&change.oldBytes, &change.newBytes})
        if (*bytes && (*bytes)->size() > git::kMaxObjectBytes)
          throw std::runtime_error(change.dosPath + " is more than the " + std::to_string(git::kMaxObjectBytes >> 20) +
                                   " MiB that the history keeps");
      const std::vector<std::string> path = TreePath(change.dosPath);
      std::optional<TreeEditor::File> kept = tree.At(path);
      const std::optional<ObjectId> old =
          change.oldBytes ? std::optional<ObjectId>(git::IdOf(git::Kind::Blob, *change.oldBytes)) : std::nullopt;
      if ((kept ? std::optional<ObjectId>(kept->id) : std::nullopt) != old) {
        tree.Put(path, change.oldBytes, change.oldMode && (*change.oldMode & 0100), &objects);
        foundList += "Kade-Found: " + change.dosPath + "\n";
      }
    }
    if (!foundList.empty())
      commit("found: files as they were before kade wrote them (another program's changes)\n\n" + foundList, 0);

    std::string message = now.command;
    if (now.command == "configure")
      message += now.result ? ": result " + std::to_string(*now.result) : ": before starting a program";
    message += "\n\nKade-Entry: " + std::to_string(number) + "\nKade-Command: " + now.command +
               "\nKade-Arguments: " + now.arguments + "\n";
    if (now.result) message += "Kade-Result: " + std::to_string(*now.result) + "\n";
    for (const kernel::FileChange& change : changes.files) {
      message += std::string("Kade-File: ") + ActionWord(change.action) + " " + ModeText(change.oldMode) + " " +
                 ModeText(change.newMode) + " " + change.dosPath + "\n";
      tree.Put(TreePath(change.dosPath), change.newBytes, change.newMode && (*change.newMode & 0100), &objects);
    }
    commit(message, number);
    const std::size_t added = !foundList.empty() ? 2 : 1;

    // The bound: the oldest entries beyond the limit are cut off by git's
    // shallow file, so that no kept commit is written again (their ids stay).
    // The base (the commit before the oldest kept entry) stays for its files.
    std::optional<std::string> shallow;
    std::vector<std::string> drops;
    for (const std::string& pack : chain.drops)
      if (::access((repo.PackFolder() / (pack + ".idx")).c_str(), F_OK) == 0 ||
          ::access((repo.PackFolder() / (pack + ".pack")).c_str(), F_OK) == 0)
        drops.push_back(pack);
    {
      const std::vector<ObjectId> cut = repo.Shallow();
      const bool based =
          !chain.links.empty() && std::find(cut.begin(), cut.end(), chain.links.front().commit) != cut.end();
      std::size_t entries = 0, oldestKept = chain.links.size();
      for (std::size_t i = chain.links.size(); i-- > (based ? 1 : 0);)
        if (chain.links[i].entry != 0 && ++entries <= limit) oldestKept = i;
      if (entries > limit && oldestKept > 0) {
        const std::size_t base = oldestKept - 1;
        std::set<std::string> keptPacks;
        for (std::size_t i = base; i < chain.links.size(); ++i) keptPacks.insert(chain.links[i].pack);
        std::vector<std::string> dropped;
        for (std::size_t i = 0; i < base; ++i) {
          const std::string& pack = chain.links[i].pack;
          if (!pack.empty() && !keptPacks.count(pack) &&
              std::find(dropped.begin(), dropped.end(), pack) == dropped.end())
            dropped.push_back(pack);
        }
        // What the base's files still need from the packs that go is packed
        // again with this save.
        // The base's pack holds its whole tree; what it still needs of the
        // dropped packs is read from them.
        std::vector<std::string> look = NewestPacks(chain);
        if (!chain.links[base].pack.empty()) look.push_back(chain.links[base].pack);
        look.insert(look.end(), dropped.begin(), dropped.end());
        repo.Prefer(look);
        std::set<ObjectId> needed;
        TreeObjects(repo, ReadCommit(repo, chain.links[base].commit).tree, &needed);
        for (const ObjectId& id : needed)
          if (repo.InPacks(id, dropped)) objects.push_back({id, repo.Read(id)});
        chain.links.erase(chain.links.begin(), chain.links.begin() + static_cast<std::ptrdiff_t>(base));
        drops.insert(drops.end(), dropped.begin(), dropped.end());
        shallow = git::Hex(chain.links.front().commit) + "\n";
      }
    }

    git::PackBytes pack = git::WritePack(objects);
    staged_ = {*parent, drops};
    for (std::size_t i = chain.links.size() - added; i < chain.links.size(); ++i) chain.links[i].pack = pack.name;
    chain.drops = drops;

    auto stage = [&](const fs::path& target, std::string_view bytes) {
      staged.push_back({git::StageFile(target, bytes).string(), target.string()});
    };
    try {
      // In this order: a git that reads the folder meanwhile finds a pack
      // only once its index is there, and the branch last.
      stage(repo.PackFolder() / (pack.name + ".pack"), pack.pack);
      stage(repo.PackFolder() / (pack.name + ".idx"), pack.index);
      stage(directory_ / "kade-entries", git::Repository::ChainText(chain));
      if (shallow) stage(directory_ / "shallow", *shallow);
      stage(directory_ / "refs" / "heads" / "main", git::Hex(*parent) + "\n");
    } catch (...) {
      for (const kernel::StagedFile& file : staged) ::unlink(file.newFile.c_str());
      throw;
    }
    return staged;
  });
}

namespace {

// The folders of a tree as read once (an entry's files share them).
using TreeCache = std::map<ObjectId, std::vector<git::TreeItem>>;

// The bytes of path in tree; nothing when absent.
std::optional<std::string> BytesAt(git::Repository& repo, const ObjectId& tree, const std::vector<std::string>& path,
                                   TreeCache* cache) {
  ObjectId folder = tree;
  for (std::size_t i = 0; i < path.size(); ++i) {
    auto cached = cache->find(folder);
    if (cached == cache->end())
      cached = cache->emplace(folder, git::ParseTree(ReadKind(repo, folder, git::Kind::Tree).body)).first;
    const std::vector<git::TreeItem>& items = cached->second;
    auto it = std::find_if(items.begin(), items.end(), [&](const git::TreeItem& item) { return item.name == path[i]; });
    if (it == items.end() || it->folder != (i + 1 < path.size())) return std::nullopt;
    if (i + 1 == path.size()) return ReadKind(repo, it->id, git::Kind::Blob).body;
    folder = it->id;
  }
  return std::nullopt;
}

}  // namespace

std::vector<HistoryEntry> History::Entries(std::string* error) const {
  std::vector<HistoryEntry> entries;
  try {
    git::Repository& repo = Repo();
    if (!repo.Exists()) return entries;
    const std::optional<ObjectId> head = repo.Branch();
    if (!head) return entries;
    const git::Chain chain = ChainOf(repo, head);
    repo.Prefer(NewestPacks(chain));
    const std::vector<ObjectId> cut = repo.Shallow();
    TreeCache trees;
    for (std::size_t i = chain.links.size(); i-- > 0;) {
      const git::ChainLink& link = chain.links[i];
      if (link.entry == 0 || (i == 0 && std::find(cut.begin(), cut.end(), link.commit) != cut.end())) continue;
      const git::CommitFacts commit = ReadCommit(repo, link.commit);
      const auto trailers = Trailers(commit.message);
      HistoryEntry entry;
      entry.number = static_cast<unsigned>(link.entry);
      entry.time = commit.time;
      entry.command = Value(trailers, "Kade-Command").value_or("");
      entry.arguments = Value(trailers, "Kade-Arguments").value_or("");
      if (auto result = Value(trailers, "Kade-Result"))
        entry.result = static_cast<unsigned>(Number(*result, "a result"));
      std::optional<ObjectId> parentTree;
      if (i > 0) parentTree = ReadCommit(repo, chain.links[i - 1].commit).tree;
      auto [from, to] = trailers.equal_range("Kade-File");
      for (auto it = from; it != to; ++it) {
        std::istringstream words(it->second);
        std::string action, oldMode, newMode, path;
        words >> action >> oldMode >> newMode;
        std::getline(words, path);
        if (!path.empty() && path[0] == ' ') path.erase(0, 1);
        kernel::FileChange change;
        change.dosPath = path;
        change.action = action == "created"   ? kernel::ChangeAction::Created
                        : action == "deleted" ? kernel::ChangeAction::Deleted
                                              : kernel::ChangeAction::Changed;
        change.oldMode = ModeFrom(oldMode);
        change.newMode = ModeFrom(newMode);
        if (parentTree) change.oldBytes = BytesAt(repo, *parentTree, TreePath(path), &trees);
        change.newBytes = BytesAt(repo, commit.tree, TreePath(path), &trees);
        entry.files.push_back(std::move(change));
      }
      entries.push_back(std::move(entry));
    }
  } catch (const git::Damaged& damaged) {
    *error = DamagedHistory(machine_, damaged.what());
    entries.clear();
  } catch (const std::exception& e) {
    *error = e.what();
    entries.clear();
  }
  return entries;
}

std::optional<std::string> History::LastWritten(const std::string& dosPath, bool* known) const {
  return Guarded(machine_, [&]() -> std::optional<std::string> {
    *known = false;
    git::Repository& repo = Repo();
    if (!repo.Exists()) return std::nullopt;
    const std::optional<ObjectId> head = repo.Branch();
    if (!head) return std::nullopt;
    *known = true;
    TreeCache trees;
    return BytesAt(repo, ReadCommit(repo, *head).tree, TreePath(dosPath), &trees);
  });
}

void History::DropUnreachable() {
  // Only once the branch names the entry whose chain file lists the drops:
  // a commit that failed leaves them for a later save.
  if (!staged_) return;
  try {
    git::Repository repo(directory_);
    const std::optional<ObjectId> head = repo.Branch();
    if (head && *head == staged_->head)
      for (const std::string& pack : staged_->drops) {
        // The index first: without it git and kade no longer look in the pack.
        ::unlink((repo.PackFolder() / (pack + ".idx")).c_str());
        ::unlink((repo.PackFolder() / (pack + ".pack")).c_str());
      }
  } catch (const std::exception&) {
    // A later save drops them.
  }
  staged_.reset();
}

}  // namespace host
