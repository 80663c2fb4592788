#include "host/history/history_git.h"

#include <fcntl.h>
#include <git2.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace host {

namespace fs = std::filesystem;

namespace {

constexpr const char* kBranch = "refs/heads/main";

// Owners of libgit2 objects.
template <typename T, void (*Free)(T*)>
struct Owned {
  T* object = nullptr;
  Owned() = default;
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
  ~Owned() { if (object) Free(object); }
  T** out() { return &object; }
  T* get() const { return object; }
};
using Commit = Owned<git_commit, git_commit_free>;
using Tree = Owned<git_tree, git_tree_free>;
using Blob = Owned<git_blob, git_blob_free>;
using TreeEntry = Owned<git_tree_entry, git_tree_entry_free>;
using Signature = Owned<git_signature, git_signature_free>;
using Walk = Owned<git_revwalk, git_revwalk_free>;
using Odb = Owned<git_odb, git_odb_free>;

void Check(int rc, const char* what) {
  if (rc >= 0) return;
  const git_error* error = git_error_last();
  throw std::runtime_error(std::string(what) + ": " + (error ? error->message : "libgit2 error"));
}

// "C:\VORN\BIN\X" <-> "C/VORN/BIN/X"
std::string TreePath(const std::string& dosPath) {
  std::string path;
  for (char c : dosPath) {
    if (c == ':') continue;
    path += c == '\\' ? '/' : c;
  }
  return path;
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
  if (text == "-") return std::nullopt;
  return static_cast<unsigned>(std::stoul(text, nullptr, 8));
}

// The trailers of a message: key -> values in order.
std::multimap<std::string, std::string> Trailers(const char* message) {
  std::multimap<std::string, std::string> trailers;
  std::istringstream lines(message ? message : "");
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

bool IsEntry(git_commit* commit) { return Value(Trailers(git_commit_message(commit)), "Kade-Entry").has_value(); }

// The bytes of path in tree; nothing when absent.
std::optional<std::string> BytesAt(git_repository* repo, git_tree* tree, const std::string& path) {
  if (tree == nullptr) return std::nullopt;
  TreeEntry entry;
  if (git_tree_entry_bypath(entry.out(), tree, path.c_str()) != 0) return std::nullopt;
  Blob blob;
  if (git_blob_lookup(blob.out(), repo, git_tree_entry_id(entry.get())) != 0) return std::nullopt;
  return std::string(static_cast<const char*>(git_blob_rawcontent(blob.get())),
                     static_cast<std::size_t>(git_blob_rawsize(blob.get())));
}

const std::string kStagedRefPrefix = "kade-main.new-";

void FlushFile(const fs::path& file) {
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

struct History::Repository {
  git_repository* repo = nullptr;
  ~Repository() {
    if (repo) git_repository_free(repo);
    git_libgit2_shutdown();
  }
};

History::History(const fs::path& machine) : directory_(machine / ".kade" / "history") {}

History::~History() = default;

namespace {

// Opens the repository, making it on first use when create is set.
git_repository* OpenRepository(const fs::path& directory, bool create) {
  git_repository* repo = nullptr;
  std::error_code error;
  if (fs::exists(directory / "HEAD", error)) {
    Check(git_repository_open_bare(&repo, directory.c_str()), "cannot open the history");
    return repo;
  }
  if (!create) return nullptr;
  git_repository_init_options options = GIT_REPOSITORY_INIT_OPTIONS_INIT;
  options.flags = GIT_REPOSITORY_INIT_BARE | GIT_REPOSITORY_INIT_MKPATH;
  options.initial_head = "main";
  options.description = "The saves of this machine, one commit each (kade history lists them).";
  Check(git_repository_init_ext(&repo, directory.c_str(), &options), "cannot make the history");
  // libgit2 writes a new repository's files without flushing them: a power
  // loss after the first save could leave HEAD empty or gone, and git could
  // not read the history at all.
  for (const char* file : {"HEAD", "config"}) FlushFile(directory / file);
  for (const fs::path& folder : {directory / "refs" / "heads", directory / "refs", directory / "objects", directory,
                                 directory.parent_path()})
    FlushFile(folder);
  return repo;
}

// The head of main, or nothing.
bool Head(git_repository* repo, Commit* head) {
  git_oid oid;
  if (git_reference_name_to_id(&oid, repo, kBranch) != 0) return false;
  Check(git_commit_lookup(head->out(), repo, &oid), "cannot read the history");
  return true;
}

git_oid MakeCommit(git_repository* repo, const git_signature* who, const std::string& message,
                   const git_oid& tree, const git_commit* parent) {
  Tree object;
  Check(git_tree_lookup(object.out(), repo, &tree), "cannot read a history tree");
  git_oid oid;
  const git_commit* parents[] = {parent};
  Check(git_commit_create(&oid, repo, nullptr, who, who, "UTF-8", message.c_str(), object.get(),
                          parent ? 1 : 0, parent ? parents : nullptr),
        "cannot write a history entry");
  return oid;
}

// A tree: base with each path set to its bytes (or removed).
git_oid Updated(git_repository* repo, git_tree* base,
                const std::vector<std::pair<std::string, std::optional<std::string>>>& files,
                const std::map<std::string, bool>& executable) {
  std::vector<git_tree_update> updates;
  std::vector<std::string> paths;
  paths.reserve(files.size());
  for (const auto& [path, bytes] : files) {
    paths.push_back(path);
    git_tree_update update{};
    update.path = paths.back().c_str();
    if (bytes) {
      Check(git_blob_create_from_buffer(&update.id, repo, bytes->data(), bytes->size()), "cannot write a file");
      update.action = GIT_TREE_UPDATE_UPSERT;
      auto exec = executable.find(path);
      update.filemode = exec != executable.end() && exec->second ? GIT_FILEMODE_BLOB_EXECUTABLE : GIT_FILEMODE_BLOB;
    } else {
      TreeEntry present;
      if (base == nullptr || git_tree_entry_bypath(present.out(), base, path.c_str()) != 0) continue;
      update.action = GIT_TREE_UPDATE_REMOVE;
    }
    updates.push_back(update);
  }
  git_oid oid;
  if (base == nullptr) {
    git_treebuilder* builder = nullptr;
    Check(git_treebuilder_new(&builder, repo, nullptr), "cannot write a tree");
    git_oid empty;
    int rc = git_treebuilder_write(&empty, builder);
    git_treebuilder_free(builder);
    Check(rc, "cannot write a tree");
    Tree emptyTree;
    Check(git_tree_lookup(emptyTree.out(), repo, &empty), "cannot read a tree");
    Check(git_tree_create_updated(&oid, repo, emptyTree.get(), updates.size(), updates.data()),
          "cannot write a tree");
  } else {
    Check(git_tree_create_updated(&oid, repo, base, updates.size(), updates.data()), "cannot write a tree");
  }
  return oid;
}

// The commits from start (or main's head) down to the root, newest first.
std::vector<git_oid> Chain(git_repository* repo, const git_oid* start = nullptr) {
  std::vector<git_oid> chain;
  Commit commit;
  if (start != nullptr) Check(git_commit_lookup(commit.out(), repo, start), "cannot read the history");
  else if (!Head(repo, &commit)) return chain;
  chain.push_back(*git_commit_id(commit.get()));
  while (git_commit_parentcount(commit.get()) > 0) {
    Commit parent;
    Check(git_commit_parent(parent.out(), commit.get(), 0), "cannot read the history");
    chain.push_back(*git_commit_id(parent.get()));
    std::swap(commit.object, parent.object);
  }
  return chain;
}

// Keeps the newest limit entries: the chain from the oldest kept one is
// written again on a root commit that holds the files as they were before it.
git_oid Bounded(git_repository* repo, const git_oid& head, unsigned limit, const git_signature* who,
                bool* rewritten) {
  std::vector<git_oid> chain = Chain(repo, &head);
  std::size_t entries = 0;
  std::size_t oldestKept = chain.size();
  for (std::size_t i = 0; i < chain.size(); ++i) {
    Commit commit;
    Check(git_commit_lookup(commit.out(), repo, &chain[i]), "cannot read the history");
    if (!IsEntry(commit.get())) continue;
    if (++entries <= limit) oldestKept = i;
  }
  if (entries <= limit || oldestKept + 1 >= chain.size()) return head;
  *rewritten = true;
  Commit base;
  Check(git_commit_lookup(base.out(), repo, &chain[oldestKept + 1]), "cannot read the history");
  git_oid top = MakeCommit(repo, who,
                           "found: the files as they were before the oldest entry kept\n\n"
                           "Kade-Found: older entries dropped\n",
                           *git_commit_tree_id(base.get()), nullptr);
  for (std::size_t i = oldestKept + 1; i-- > 0;) {
    Commit original;
    Check(git_commit_lookup(original.out(), repo, &chain[i]), "cannot read the history");
    Commit parent;
    Check(git_commit_lookup(parent.out(), repo, &top), "cannot read the history");
    git_oid tree = *git_commit_tree_id(original.get());
    Tree object;
    Check(git_tree_lookup(object.out(), repo, &tree), "cannot read a history tree");
    const git_commit* parents[] = {parent.get()};
    Check(git_commit_create(&top, repo, nullptr, git_commit_author(original.get()),
                            git_commit_committer(original.get()), "UTF-8", git_commit_message(original.get()),
                            object.get(), 1, parents),
          "cannot write a history entry");
  }
  return top;
}

}  // namespace

std::vector<kernel::StagedFile> History::Record(const kernel::TransactionChanges& changes,
                                                const EntryFacts& now, unsigned limit) {
  {
    std::vector<kernel::StagedFile> staged;
    if (limit == 0) return staged;
    if (!repository_) {
      git_libgit2_init();
      // Each object written is flushed before the commit that makes it
      // reachable can reach the disk.
      git_libgit2_opts(GIT_OPT_ENABLE_FSYNC_GITDIR, 1);
      repository_ = std::make_unique<Repository>();
    }
    if (!repository_->repo) repository_->repo = OpenRepository(directory_, true);
    git_repository* repo = repository_->repo;

    Commit head;
    bool hasHead = Head(repo, &head);
    Tree headTree;
    if (hasHead) Check(git_commit_tree(headTree.out(), head.get()), "cannot read the history");
    unsigned number = 1;
    if (hasHead) {
      for (const git_oid& oid : Chain(repo)) {
        Commit commit;
        Check(git_commit_lookup(commit.out(), repo, &oid), "cannot read the history");
        if (auto entry = Value(Trailers(git_commit_message(commit.get())), "Kade-Entry")) {
          number = static_cast<unsigned>(std::stoul(*entry)) + 1;
          break;
        }
      }
    }
    Signature who;
    Check(git_signature_now(who.out(), "kade", "kade@localhost"), "cannot sign the history");

    // Files that something other than kade changed since kade last wrote them.
    std::vector<std::pair<std::string, std::optional<std::string>>> found, written;
    std::map<std::string, bool> oldExec, newExec;
    std::string foundList;
    for (const kernel::FileChange& change : changes.files) {
      const std::string path = TreePath(change.dosPath);
      if (BytesAt(repo, headTree.get(), path) != change.oldBytes) {
        found.push_back({path, change.oldBytes});
        foundList += "Kade-Found: " + change.dosPath + "\n";
      }
      oldExec[path] = change.oldMode && (*change.oldMode & 0100) != 0;
      newExec[path] = change.newMode && (*change.newMode & 0100) != 0;
      written.push_back({path, change.newBytes});
    }
    Commit parent;
    git_tree* base = headTree.get();
    Tree foundTree;
    if (!found.empty()) {
      git_oid tree = Updated(repo, base, found, oldExec);
      git_oid oid = MakeCommit(repo, who.get(),
                               "found: files as they were before kade wrote them (another program's changes)\n\n" + foundList, tree,
                               hasHead ? head.get() : nullptr);
      Check(git_commit_lookup(parent.out(), repo, &oid), "cannot read the history");
      Check(git_tree_lookup(foundTree.out(), repo, &tree), "cannot read the history");
      base = foundTree.get();
    } else if (hasHead) {
      Check(git_commit_lookup(parent.out(), repo, git_commit_id(head.get())), "cannot read the history");
    }

    std::string message = now.command;
    if (now.command == "configure")
      message += now.result ? ": result " + std::to_string(*now.result) : ": before starting a program";
    message += "\n\nKade-Entry: " + std::to_string(number) + "\nKade-Command: " + now.command +
               "\nKade-Arguments: " + now.arguments + "\n";
    if (now.result) message += "Kade-Result: " + std::to_string(*now.result) + "\n";
    for (const kernel::FileChange& change : changes.files)
      message += std::string("Kade-File: ") + ActionWord(change.action) + " " + ModeText(change.oldMode) + " " +
                 ModeText(change.newMode) + " " + change.dosPath + "\n";
    git_oid tree = Updated(repo, base, written, newExec);
    git_oid entry = MakeCommit(repo, who.get(), message, tree, parent.get());
    entry = Bounded(repo, entry, limit, who.get(), &rewritten_);

    // The branch moves with the commit's files: its new ref file is staged,
    // under a name no other commit uses: a journal emptied without a flush
    // can come back after a power loss, and must not then find this
    // commit's ref file under the name it gave an earlier one. What a
    // commit that never came to its journal staged goes first.
    static unsigned staging = 0;
    std::error_code ignored;
    for (const fs::directory_entry& file : fs::directory_iterator(directory_, ignored))
      if (file.path().filename().string().rfind(kStagedRefPrefix, 0) == 0) fs::remove(file.path(), ignored);
    const fs::path refFile =
        directory_ / (kStagedRefPrefix + std::to_string(::getpid()) + "-" + std::to_string(++staging));
    {
      std::ofstream out(refFile, std::ios::binary | std::ios::trunc);
      char text[GIT_OID_HEXSZ + 1];
      git_oid_tostr(text, sizeof text, &entry);
      out << text << "\n";
      if (!out.flush()) throw std::runtime_error("cannot write " + refFile.string());
    }
    fs::create_directories(directory_ / "refs" / "heads");
    FlushFile(refFile);
    staged.push_back({refFile.string(), (directory_ / "refs" / "heads" / "main").string()});
    return staged;
  }
}

extern "C" __attribute__((visibility("default"))) HistoryStore* KadeHistoryOpen(const char* machine) {
  return new History(machine);
}

std::vector<HistoryEntry> History::Entries(std::string* error) const {
  std::vector<HistoryEntry> entries;
  git_libgit2_init();
  try {
    git_repository* repo = OpenRepository(directory_, false);
    if (repo == nullptr) {
      git_libgit2_shutdown();
      return entries;
    }
    std::unique_ptr<git_repository, void (*)(git_repository*)> owner(repo, git_repository_free);
    for (const git_oid& oid : Chain(repo)) {
      Commit commit;
      Check(git_commit_lookup(commit.out(), repo, &oid), "cannot read the history");
      const auto trailers = Trailers(git_commit_message(commit.get()));
      auto number = Value(trailers, "Kade-Entry");
      if (!number) continue;
      HistoryEntry entry;
      entry.number = static_cast<unsigned>(std::stoul(*number));
      entry.time = static_cast<std::time_t>(git_commit_time(commit.get()));
      entry.command = Value(trailers, "Kade-Command").value_or("");
      entry.arguments = Value(trailers, "Kade-Arguments").value_or("");
      if (auto result = Value(trailers, "Kade-Result")) entry.result = static_cast<unsigned>(std::stoul(*result));
      Tree tree, parentTree;
      Check(git_commit_tree(tree.out(), commit.get()), "cannot read the history");
      Commit parent;
      if (git_commit_parentcount(commit.get()) > 0) {
        Check(git_commit_parent(parent.out(), commit.get(), 0), "cannot read the history");
        Check(git_commit_tree(parentTree.out(), parent.get()), "cannot read the history");
      }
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
        change.oldBytes = BytesAt(repo, parentTree.get(), TreePath(path));
        change.newBytes = BytesAt(repo, tree.get(), TreePath(path));
        entry.files.push_back(std::move(change));
      }
      entries.push_back(std::move(entry));
    }
  } catch (const std::exception& e) {
    *error = e.what();
  }
  git_libgit2_shutdown();
  return entries;
}

std::optional<std::string> History::LastWritten(const std::string& dosPath, bool* known) const {
  *known = false;
  git_libgit2_init();
  std::optional<std::string> bytes;
  if (git_repository* repo = OpenRepository(directory_, false)) {
    Commit head;
    Tree tree;
    if (Head(repo, &head) && git_commit_tree(tree.out(), head.get()) == 0) {
      bytes = BytesAt(repo, tree.get(), TreePath(dosPath));
      *known = true;
    }
    git_repository_free(repo);
  }
  git_libgit2_shutdown();
  return bytes;
}

void History::DropUnreachable() {
  if (!rewritten_ || !repository_ || !repository_->repo) return;
  git_repository* repo = repository_->repo;
  std::set<std::string> reachable;
  std::function<void(const git_oid&)> addTree = [&](const git_oid& oid) {
    char text[GIT_OID_HEXSZ + 1];
    git_oid_tostr(text, sizeof text, &oid);
    if (!reachable.insert(text).second) return;
    Tree tree;
    if (git_tree_lookup(tree.out(), repo, &oid) != 0) return;
    for (std::size_t i = 0; i < git_tree_entrycount(tree.get()); ++i) {
      const git_tree_entry* entry = git_tree_entry_byindex(tree.get(), i);
      if (git_tree_entry_type(entry) == GIT_OBJECT_TREE) {
        addTree(*git_tree_entry_id(entry));
      } else {
        git_oid_tostr(text, sizeof text, git_tree_entry_id(entry));
        reachable.insert(text);
      }
    }
  };
  try {
    for (const git_oid& oid : Chain(repo)) {
      char text[GIT_OID_HEXSZ + 1];
      git_oid_tostr(text, sizeof text, &oid);
      reachable.insert(text);
      Commit commit;
      Check(git_commit_lookup(commit.out(), repo, &oid), "cannot read the history");
      addTree(*git_commit_tree_id(commit.get()));
    }
  } catch (const std::exception&) {
    return;  // better keep everything than drop what is still needed
  }
  std::error_code error;
  for (const auto& folder : fs::directory_iterator(directory_ / "objects", error)) {
    const std::string prefix = folder.path().filename().string();
    if (prefix.size() != 2) continue;
    for (const auto& object : fs::directory_iterator(folder.path(), error))
      if (!reachable.count(prefix + object.path().filename().string())) fs::remove(object.path(), error);
  }
  rewritten_ = false;
}

}  // namespace host
