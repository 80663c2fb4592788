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
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include "host/history/history_chain.h"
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

// Every object of a tree: its folders and files, read through read.
void TreeObjects(const std::function<git::Object(const ObjectId&)>& read, const ObjectId& tree,
                 std::set<ObjectId>* ids) {
  if (!ids->insert(tree).second) return;
  git::Object object = read(tree);
  if (object.kind != git::Kind::Tree) throw git::Damaged("object " + git::Hex(tree) + " is no tree");
  for (const git::TreeItem& item : git::ParseTree(object.body)) {
    if (item.folder) TreeObjects(read, item.id, ids);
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

// The records of a chain read whole (the older chain file, or the commits
// walked); the pack list that the last save wrote still says which pack
// holds what when it covers the same commits.
git::ChainFile ChainFromLinks(const git::Chain& chain, std::optional<git::PackList> known) {
  std::vector<git::ChainRecord> records;
  git::ChainRecord last;
  for (const git::ChainLink& link : chain.links) {
    last.commit = link.commit;
    last.entry = link.entry != 0;
    if (last.entry) {
      last.number = link.entry;
      ++last.ordinal;
    }
    records.push_back(last);
  }
  git::PackList list;
  list.records = records.size();
  if (known && known->records - known->start == records.size()) {
    for (git::PackRange range : known->packs) {
      if (range.last < known->start) continue;
      range.first = std::max(range.first, known->start) - known->start;
      range.last -= known->start;
      list.packs.push_back(std::move(range));
    }
  } else {
    for (std::size_t i = 0; i < chain.links.size(); ++i) {
      if (list.packs.empty() || list.packs.back().pack != chain.links[i].pack)
        list.packs.push_back({chain.links[i].pack, i, i, 0});
      list.packs.back().last = i;
    }
  }
  list.drops = chain.drops;
  if (known) list.drops.insert(list.drops.end(), known->drops.begin(), known->drops.end());
  return git::ChainFile::Whole(std::move(records), std::move(list));
}

// The chain of main as a save reads it; rebuilt from the commits when its
// files do not agree with the branch (or rebuild says so).
git::ChainFile LoadChain(git::Repository& repo, const std::optional<ObjectId>& head, bool rebuild) {
  if (!head) return git::ChainFile::Whole({}, {});
  if (!rebuild)
    if (std::optional<git::ChainFile> chain = git::ChainFile::Open(repo.directory(), *head)) return std::move(*chain);
  return ChainFromLinks(ChainOf(repo, head), git::ChainFile::ReadPackList(repo.directory()));
}

// A file of a pack by its text (a path's parts cost more to make than the
// call it is for).
std::string PackFile(const git::Repository& repo, const std::string& pack, const char* ending) {
  return repo.PackFolder().native() + "/" + pack + ending;
}

// The commit of a record, checked against it where a save relies on it:
// its entry number, and its parent when one is given. A failed save's
// records that a power loss brought back name commits that never were.
git::CommitFacts RecordAgrees(git::Repository& repo, const git::ChainRecord& record, const ObjectId* parent) {
  git::CommitFacts commit = ReadCommit(repo, record.commit);
  if (parent && (commit.parents.empty() || commit.parents.front() != *parent))
    throw git::StaleChain("its chain file does not follow its commits");
  if (record.entry) {
    constexpr std::string_view kKey = "\nKade-Entry: ";
    const std::size_t at = commit.message.find(kKey);
    const std::size_t end = at == std::string::npos ? at : commit.message.find('\n', at + kKey.size());
    if (at == std::string::npos ||
        Number(commit.message.substr(at + kKey.size(), end - at - kKey.size()), "an entry number") != record.number)
      throw git::StaleChain("its chain file numbers an entry otherwise");
  }
  return commit;
}

// A save's pack takes in the packs of the saves before it, so that the
// pack folder (which every run's mount lists) holds a file for some sixteen
// saves instead of one for each: fifteen packs of single saves and this
// save's make one. Folded packs are not folded again: that would copy
// hundreds of saves' objects in one save (a save's work is to stay near
// the same however long the history is).
constexpr std::size_t kFoldedPacks = 16;
constexpr unsigned kTopLevel = 1;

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
    if (limit == 0) return {};
    try {
      return RecordWith(changes, now, limit, false);
    } catch (const git::StaleChain&) {
      return RecordWith(changes, now, limit, true);
    }
  });
}

std::vector<kernel::StagedFile> History::RecordWith(const kernel::TransactionChanges& changes, const EntryFacts& now,
                                                    unsigned limit, bool rebuild) {
  std::vector<kernel::StagedFile> staged;
  repository_.reset();  // packs come and go between commits
  git::Repository& repo = Repo();
  repo.Create();

  const std::optional<ObjectId> head = repo.Branch();
  git::ChainFile chain = LoadChain(repo, head, rebuild);
  repo.Prefer(chain.NewestPacks(2));
  const std::size_t before = chain.size();
  git::ChainRecord last = before > 0 ? chain.At(before - 1) : git::ChainRecord{};
  const unsigned long number = last.number + 1;
  if (number > 0xffffffffu) throw git::Damaged("its entry numbers are used up");

  std::optional<ObjectId> parent = head;
  std::optional<ObjectId> headTree;
  if (head) {
    const std::optional<ObjectId> parentRecord =
        before > 1 ? std::optional<ObjectId>(chain.At(before - 2).commit) : std::nullopt;
    headTree = RecordAgrees(repo, last, parentRecord ? &*parentRecord : nullptr).tree;
  }
  TreeEditor tree(repo, headTree);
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
    last.commit = id;
    last.entry = entry != 0;
    if (last.entry) {
      last.number = entry;
      ++last.ordinal;
    }
    chain.Add(last);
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
  const std::size_t total = chain.size();

  git::PackList& list = chain.list();
  std::vector<std::string> drops;  // what an earlier save left to remove
  for (const std::string& pack : list.drops)
    if (::access(PackFile(repo, pack, ".idx").c_str(), F_OK) == 0 ||
        ::access(PackFile(repo, pack, ".pack").c_str(), F_OK) == 0)
      drops.push_back(pack);

  // The bound: the oldest entries beyond the limit are cut off by git's
  // shallow file, so that no kept commit is written again (their ids stay).
  // The base (the commit before the oldest kept entry) stays for its files.
  // The oldest kept entry is found by its ordinal, not by a walk.
  std::optional<std::string> shallow;
  {
    const std::vector<ObjectId> cut = repo.Shallow();
    const bool based = std::find(cut.begin(), cut.end(), chain.At(list.start).commit) != cut.end();
    const std::size_t first = list.start + (based ? 1 : 0);
    const unsigned long newest = last.ordinal, older = first > 0 ? chain.At(first - 1).ordinal : 0;
    if (first < total && newest - older > limit) {
      const std::size_t oldestKept = chain.FirstWithOrdinal(first, newest - limit + 1);
      if (oldestKept == 0 || oldestKept >= total) throw git::StaleChain("its chain file counts no such entry");
      const std::size_t base = oldestKept - 1;
      const ObjectId baseCommit = chain.At(base).commit;
      std::vector<std::string> dropped;
      for (const git::PackRange& range : list.packs)
        if (!range.pack.empty() && range.last < base &&
            std::none_of(list.packs.begin(), list.packs.end(),
                         [&](const git::PackRange& kept) { return kept.last >= base && kept.pack == range.pack; }) &&
            std::find(dropped.begin(), dropped.end(), range.pack) == dropped.end())
          dropped.push_back(range.pack);
      // What is read here is in the packs of the base and of the oldest kept
      // entry, and in those that go.
      std::vector<std::string> look = chain.NewestPacks(2);
      for (std::size_t at : {base, oldestKept})
        if (const git::PackRange* range = chain.RangeOf(at); range && !range->pack.empty()) look.push_back(range->pack);
      look.insert(look.end(), dropped.begin(), dropped.end());
      repo.Prefer(look);
      // The records are checked against the commits where the cut goes.
      if (oldestKept < before) RecordAgrees(repo, chain.At(oldestKept), &baseCommit);
      std::vector<git::PackRange> keptRanges;
      for (git::PackRange& range : list.packs)
        if (range.last >= base) keptRanges.push_back(std::move(range));
      // What the base's files still need from the packs that go is packed
      // again with this save. The base's pack holds its whole tree.
      std::map<ObjectId, const git::Object*> added;
      if (base >= before)
        for (const git::PackedObject& object : objects) added.emplace(object.id, &object.object);
      auto read = [&](const ObjectId& id) {
        auto it = added.find(id);
        return it != added.end() ? *it->second : repo.Read(id);
      };
      git::Object baseObject = read(baseCommit);
      if (baseObject.kind != git::Kind::Commit) throw git::Damaged("object " + git::Hex(baseCommit) + " is no commit");
      std::set<ObjectId> needed;
      TreeObjects(read, git::ParseCommit(baseObject.body).tree, &needed);
      for (const ObjectId& id : needed)
        if (!added.count(id) && repo.InPacks(id, dropped)) objects.push_back({id, repo.Read(id)});
      list.packs = std::move(keptRanges);
      list.start = base;
      drops.insert(drops.end(), dropped.begin(), dropped.end());
      shallow = git::Hex(baseCommit) + "\n";
    }
  }

  // This save's pack, with the newest packs folded into it where fifteen of
  // a level are there.
  std::vector<git::RawObject> copied;
  unsigned level = 0;
  std::size_t firstRecord = before;
  try {
    std::vector<git::RawObject> taking;
    std::vector<std::string> folded;
    std::size_t kept = list.packs.size(), from = before;
    for (unsigned at = 0; at < kTopLevel; ++at) {
      std::size_t run = 0;
      while (run < kept && list.packs[kept - 1 - run].level == at && !list.packs[kept - 1 - run].pack.empty() &&
             repo.PackThere(list.packs[kept - 1 - run].pack))
        ++run;
      if (run + 1 < kFoldedPacks) break;
      for (std::size_t i = kept - run; i < kept; ++i) {
        std::vector<git::RawObject> raw = repo.RawObjectsOf(list.packs[i].pack);
        taking.insert(taking.end(), raw.begin(), raw.end());
        folded.push_back(list.packs[i].pack);
      }
      from = list.packs[kept - run].first;
      kept -= run;
      level = at + 1;
      copied = taking;
      list.packs.resize(kept);
      firstRecord = from;
      drops.insert(drops.end(), folded.begin(), folded.end());
      folded.clear();
    }
  } catch (const git::Damaged&) {
    // A pack that cannot be copied as it is (git's own, with deltas) is
    // left as it is; the packs already taken are folded.
  }
  git::PackBytes pack = git::WritePack(objects, copied);
  list.packs.push_back({pack.name, firstRecord, total - 1, level});
  list.drops = drops;
  // Records before the first kept are of no use: once they outnumber the
  // kept ones the file is written anew without them.
  if (list.start > 64 && list.start > total - list.start) chain.Compact();
  staged_ = {*parent, drops};

  auto stage = [&](const fs::path& target, std::string_view bytes) {
    staged.push_back({git::StageFile(target, bytes).string(), target.string()});
  };
  try {
    // In this order: a git that reads the folder meanwhile finds a pack
    // only once its index is there, and the branch last.
    stage(repo.PackFolder() / (pack.name + ".pack"), pack.pack);
    stage(repo.PackFolder() / (pack.name + ".idx"), pack.index);
    stage(directory_ / "kade-packs", chain.PackListText());
    if (shallow) stage(directory_ / "shallow", *shallow);
    stage(directory_ / "refs" / "heads" / "main", git::Hex(*parent) + "\n");
    chain.WriteInPlace(directory_);
  } catch (...) {
    for (const kernel::StagedFile& file : staged) ::unlink(file.newFile.c_str());
    staged_.reset();
    throw;
  }
  return staged;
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
    // The records as they read, checked against each commit as it is read:
    // records out of step with the commits are rebuilt from them.
    const std::vector<ObjectId> cut = repo.Shallow();
    for (bool rebuild : {false, true}) {
      try {
        entries.clear();
        git::ChainFile chain = LoadChain(repo, head, rebuild);
        std::vector<git::ChainRecord> records;
        for (std::size_t i = chain.list().start; i < chain.size(); ++i) records.push_back(chain.At(i));
        repo.Prefer(chain.NewestPacks(2));
        TreeCache trees;
        for (std::size_t i = records.size(); i-- > 0;) {
          const git::ChainRecord& link = records[i];
          if (!link.entry || (i == 0 && std::find(cut.begin(), cut.end(), link.commit) != cut.end())) continue;
          const git::CommitFacts commit = RecordAgrees(repo, link, i > 0 ? &records[i - 1].commit : nullptr);
          const auto trailers = Trailers(commit.message);
          HistoryEntry entry;
          entry.number = static_cast<unsigned>(link.number);
          entry.time = commit.time;
          entry.command = Value(trailers, "Kade-Command").value_or("");
          entry.arguments = Value(trailers, "Kade-Arguments").value_or("");
          if (auto result = Value(trailers, "Kade-Result"))
            entry.result = static_cast<unsigned>(Number(*result, "a result"));
          std::optional<ObjectId> parentTree;
          if (i > 0) parentTree = ReadCommit(repo, records[i - 1].commit).tree;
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
        break;
      } catch (const git::StaleChain&) {
        if (rebuild) throw git::Damaged("its commits do not make a chain");
      }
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
        ::unlink(PackFile(repo, pack, ".idx").c_str());
        ::unlink(PackFile(repo, pack, ".pack").c_str());
      }
  } catch (const std::exception&) {
    // A later save drops them.
  }
  staged_.reset();
}

}  // namespace host
