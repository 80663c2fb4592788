/*
 * Models what a disk may hold when power fails partway through a recorded list of file calls.
 * Replay carries out the calls before the crash point, splits them into steps on names and steps
 * on bytes, and marks those a later flush covers. Its Materialize rebuilds a tree from the names
 * at the start, with the covered steps and whichever others a choice keeps. ImagesAt runs this
 * over a set of choices and three fates for unflushed bytes, dropping repeated trees. CrashPoints
 * supplies the points to try, and WriteTree and ReadTree move trees to and from real folders.
 */
#include "reliability/power_loss_disk.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <set>
#include <sstream>

namespace reliability::power {

namespace fs = std::filesystem;

namespace {

// The unit in which a file is cut when only part of its unflushed bytes arrive.
constexpr std::size_t kSector = 512;

// "C/VORN/X" gives "C/VORN" and "C" gives "", which stands for the root of the tree throughout.
std::string Parent(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// The slash must follow directly, so "C/AB" is not below "C/A", and a folder is not below itself.
bool Below(const std::string& path, const std::string& folder) {
  return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/';
}

// What a name points to, known by its position in the list of inodes. Links and renames share one,
// so bytes follow the file and not its name. The initial bytes (a symbolic link's target) are not
// changed by later writes; those stay separate steps.
struct Inode {
  Entry::Kind kind = Entry::Kind::File;
  std::string initial;
  unsigned mode = 0644;
};

// A change to a file's bytes, with seq the index of its call. For a truncation the offset is the
// new length, otherwise it is where the bytes go.
struct DataStep {
  std::size_t seq = 0;
  int inode = 0;
  bool truncate = false;
  unsigned long long offset = 0;
  std::string bytes;
};

// A change to names, with seq the index of its call. A forced step is in each image; the others
// depend on the choice made.
struct NameStep {
  std::size_t seq = 0;
  Step step = Step::Create;
  std::string from;
  std::string path;
  int inode = 0;
  std::string folder;  // whose flush keeps it
  bool forced = false;
};

using Names = std::map<std::string, int>;

void Apply(std::string& content, const DataStep& step) {
  if (step.truncate) {
    // A truncation can also lengthen the file, and the new part is then zeros.
    content.resize(step.offset, '\0');
    return;
  }
  // An append goes to the end of the content built so far, so it lands earlier when steps before
  // it were left out.
  const std::size_t at = step.offset == kAtTheEnd ? content.size() : static_cast<std::size_t>(step.offset);
  // Writing 2 bytes at offset 5 of a 3-byte file first grows it to 7, leaving zeros at 3 and 4.
  // The replace that follows then never changes the length.
  if (content.size() < at + step.bytes.size()) content.resize(at + step.bytes.size(), '\0');
  content.replace(at, step.bytes.size(), step.bytes);
}

// Moves a name, and everything below it when it is a folder.
void Move(Names& names, const std::string& from, const std::string& to) {
  // The moved names are set aside first, then the target is cleared, then they are put in;
  // otherwise clearing the target would remove them too. Moving "A" to "B" turns "A/X" into "B/X".
  Names moved;
  for (auto it = names.begin(); it != names.end();) {
    if (it->first == from || Below(it->first, from)) {
      moved[to + it->first.substr(from.size())] = it->second;
      it = names.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = names.begin(); it != names.end();) {  // what the rename replaced
    if (it->first == to || Below(it->first, to)) it = names.erase(it);
    else
      ++it;
  }
  names.insert(moved.begin(), moved.end());
}

// Takes what lies below as well, since a folder's delete may be kept in an image where the deletes
// of its contents were lost.
void Remove(Names& names, const std::string& path) {
  for (auto it = names.begin(); it != names.end();) {
    if (it->first == path || Below(it->first, path)) it = names.erase(it);
    else
      ++it;
  }
}

// The calls before a crash point, sorted into what they did to names and to
// bytes, with what of it is certainly on the disk.
class Replay {
 public:
  // The call at point itself does not happen: only those with a lower index are carried out.
  Replay(const Tree& before, const std::vector<Call>& calls, std::size_t point) {
    for (const auto& [path, entry] : before) {
      names_[path] = NewInode(entry.kind, entry.bytes, entry.mode);
    }
    // Copied before the first call, because Materialize starts from here while names_ goes on to
    // follow the calls.
    initialNames_ = names_;
    // Each flush is stored as its index plus 1, so 0 means never flushed. A flush at call 4 stores
    // 5: a write at call 3 is covered, one at call 6 is not.
    std::map<int, std::size_t> fileFlush;
    std::map<std::string, std::size_t> folderFlush;
    std::size_t allFlush = 0;
    for (std::size_t seq = 0; seq < point && seq < calls.size(); ++seq) {
      const Call& call = calls[seq];
      // Looked up in the live names, where each call has taken effect at once, as the running
      // program saw it.
      auto known = names_.find(call.path);
      const bool exists = known != names_.end();
      const bool isFile = exists && inodes_[known->second].kind == Entry::Kind::File;
      switch (call.step) {
        case Step::Open:
          if (!exists && call.create) {
            Name(seq, Step::Create, "", call.path, NewInode(Entry::Kind::File, "", 0644));
          } else if (isFile && call.truncate) {
            // Only a file that was already there needs a truncation step; a created one starts
            // empty.
            data_.push_back({seq, known->second, true, 0, ""});
          }
          break;
        case Step::Write:
          if (isFile) data_.push_back({seq, known->second, false, call.offset, call.bytes});
          break;
        case Step::Truncate:
          if (isFile) data_.push_back({seq, known->second, true, call.offset, ""});
          break;
        case Step::Create:
          if (!exists) Name(seq, Step::Create, "", call.path, NewInode(Entry::Kind::File, "", 0644));
          break;
        case Step::MakeFolder:
          if (!exists) Name(seq, Step::MakeFolder, "", call.path, NewInode(Entry::Kind::Folder, "", 0755));
          break;
        case Step::Symlink:
          if (!exists) Name(seq, Step::Symlink, "", call.path, NewInode(Entry::Kind::Symlink, call.bytes, 0777));
          break;
        case Step::Link:
        case Step::Rename:
          if (names_.count(call.from)) Name(seq, call.step, call.from, call.path, names_[call.from]);
          break;
        case Step::Delete:
          if (exists) Name(seq, Step::Delete, "", call.path, known->second);
          break;
        case Step::FlushFile:
        case Step::FlushFolder:
          // What the path names decides between the two maps, not which flush step was recorded.
          // File flushes are kept by inode, so bytes flushed under a temporary name still count
          // after a rename.
          if (call.path.empty() || (exists && inodes_[known->second].kind == Entry::Kind::Folder))
            folderFlush[call.path] = seq + 1;
          else if (exists)
            fileFlush[known->second] = seq + 1;
          break;
        case Step::FlushAll: allFlush = seq + 1; break;
      }
    }
    // A step is on the disk when a flush that covers it came after it.
    for (DataStep& step : data_) durable_.push_back(step.seq < std::max(fileFlush[step.inode], allFlush));
    // A folder made is kept by a later flush of itself, of the folder
    // holding it, or of any folder below it.
    std::map<std::string, std::size_t> keptWithin;
    for (const auto& [folder, seq] : folderFlush) {
      // A flush of "C/VORN/BIN" also marks "C/VORN", "C" and the root, so the making of those
      // folders before it is forced.
      for (std::string path = folder;; path = Parent(path)) {
        keptWithin[path] = std::max(keptWithin[path], seq);
        if (path.empty()) break;
      }
    }
    for (NameStep& step : names) {
      // The folder is the one holding the new name, so a rename between folders is forced by a
      // flush of its target folder, not of the one it left.
      step.forced = step.seq < allFlush || step.seq < folderFlush[step.folder] ||
                    (step.step == Step::MakeFolder && step.seq < keptWithin[step.path]);
    }
  }

  // Open to ImagesAt, which picks steps by their index here; the keep function is given the same
  // index.
  std::vector<NameStep> names;

  // The folder when the name steps kept are those forced and those for
  // which keep says so; bytes not yet flushed: "kept", "lost" or "cut".
  template <class Keep>
  Tree Materialize(Keep keep, const std::string& bytes) const {
    Names now = initialNames_;
    for (std::size_t i = 0; i < names.size(); ++i) {
      const NameStep& step = names[i];
      // Forced steps go in without asking keep.
      if (!step.forced && !keep(i)) continue;
      const std::string parent = Parent(step.path);
      // A step whose folder is not in this image is dropped, as when the making of the folder was
      // lost.
      const bool parentThere =
          parent.empty() || (now.count(parent) && inodes_[now.at(parent)].kind == Entry::Kind::Folder);
      switch (step.step) {
        case Step::Create:
        case Step::MakeFolder:
        case Step::Symlink:
          // The name can still be taken when an earlier delete was lost; the old file then stays.
          if (parentThere && !now.count(step.path)) now[step.path] = step.inode;
          break;
        // The new name holds the file whether or not its old name reached
        // the disk: a flush of the new name's folder keeps it.
        case Step::Link:
          if (parentThere && !now.count(step.path)) now[step.path] = step.inode;
          break;
        case Step::Rename:
          if (!parentThere) break;
          // The old name may be absent because its create was lost. The rename then puts the
          // file's inode straight under the new name, so a flushed rename does not lose the file.
          if (now.count(step.from)) Move(now, step.from, step.path);
          else
            now[step.path] = step.inode;
          break;
        case Step::Delete: Remove(now, step.path); break;
        default: break;
      }
    }
    Tree tree;
    for (const auto& [path, id] : now) {
      const Inode& inode = inodes_[static_cast<std::size_t>(id)];
      Entry entry{inode.kind, inode.initial, inode.mode};
      if (inode.kind == Entry::Kind::File) {
        std::string flushed = inode.initial;
        std::string all = inode.initial;
        // Two contents are built side by side in call order: one with all the writes, one with
        // only the flushed ones.
        for (std::size_t i = 0; i < data_.size(); ++i) {
          if (data_[i].inode != id) continue;
          Apply(all, data_[i]);
          if (durable_[i]) Apply(flushed, data_[i]);
        }
        if (bytes == "kept") entry.bytes = all;
        if (bytes == "lost") entry.bytes = flushed;
        // With 700 bytes flushed out of 3000 the cut is at 1024; with exactly 1024 flushed it is
        // at 1536, one whole sector further. A shorter file is kept whole. The bytes come from the
        // full content, so unflushed overwrites before the cut show.
        if (bytes == "cut") {
          // The unflushed bytes up to the first sector boundary past what
          // was flushed reached the disk, the rest did not.
          entry.bytes = all.substr(0, std::min(all.size(), (flushed.size() / kSector + 1) * kSector));
        }
      }
      tree[path] = entry;
    }
    return tree;
  }

 private:
  // The list only grows, so a number given out stays valid.
  int NewInode(Entry::Kind kind, const std::string& bytes, unsigned mode) {
    inodes_.push_back({kind, bytes, mode});
    return static_cast<int>(inodes_.size() - 1);
  }
  // Records the step for later images and applies it to the live names at once, so the following
  // calls find the result.
  void Name(std::size_t seq, Step step, const std::string& from, const std::string& path, int inode) {
    NameStep name{seq, step, from, path, inode, Parent(path), false};
    names.push_back(name);
    if (step == Step::Rename) Move(names_, from, path);
    else if (step == Step::Delete)
      Remove(names_, path);
    else
      names_[path] = inode;
  }

  std::vector<Inode> inodes_;
  Names names_;
  Names initialNames_;
  std::vector<DataStep> data_;
  std::vector<bool> durable_;
};

// The byte count before the bytes keeps contents with NULs from being taken for another entry.
// Modes are left out, so trees differing only in them count as equal.
std::string Serialised(const Tree& tree) {
  std::string text;
  for (const auto& [path, entry] : tree) {
    text += path + '\0' + std::to_string(static_cast<int>(entry.kind)) + '\0' + std::to_string(entry.bytes.size()) +
            '\0' + entry.bytes;
  }
  return text;
}

}  // namespace

Tree ReadTree(const fs::path& folder) {
  Tree tree;
  std::error_code error;
  // A folder that cannot be opened gives the end iterator and so an empty tree.
  for (auto it = fs::recursive_directory_iterator(folder, error); it != fs::recursive_directory_iterator();
       it.increment(error)) {
    if (error) break;
    const std::string path = it->path().lexically_relative(folder).string();
    struct stat facts {};
    // lstat looks at the link itself, so a symbolic link is recorded with its target text and not
    // as the file it points to.
    if (::lstat(it->path().c_str(), &facts) != 0) continue;
    Entry entry;
    entry.mode = facts.st_mode & 07777;
    if (S_ISDIR(facts.st_mode)) {
      entry.kind = Entry::Kind::Folder;
    } else if (S_ISLNK(facts.st_mode)) {
      entry.kind = Entry::Kind::Symlink;
      entry.bytes = fs::read_symlink(it->path(), error).string();
    } else if (S_ISREG(facts.st_mode)) {
      std::ifstream in(it->path(), std::ios::binary);
      entry.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } else {
      continue;
    }
    tree[path] = entry;
  }
  return tree;
}

// Makes one folder level at a time, so the tree must list a folder before what it holds.
void WriteTree(const Tree& tree, const fs::path& folder) {
  fs::create_directories(folder);
  for (const auto& [path, entry] : tree) {
    const fs::path target = folder / path;
    switch (entry.kind) {
      case Entry::Kind::Folder: fs::create_directory(target); break;
      case Entry::Kind::Symlink: fs::create_symlink(entry.bytes, target); break;
      case Entry::Kind::File: std::ofstream(target, std::ios::binary) << entry.bytes; break;
    }
    // Creation modes are narrowed by the umask, so the recorded mode is set afterwards. Links are
    // left out because chmod would change their target.
    if (entry.kind != Entry::Kind::Symlink) ::chmod(target.c_str(), entry.mode);
  }
}

// Just before a flush is where the most is still unflushed. For write, flush, rename, flush the
// points are 1, 3 and 4, the last being after the whole run.
std::vector<std::size_t> CrashPoints(const std::vector<Call>& calls) {
  std::vector<std::size_t> points;
  for (std::size_t i = 0; i < calls.size(); ++i) {
    if (IsFlush(calls[i]) && (points.empty() || points.back() != i)) points.push_back(i);
  }
  points.push_back(calls.size());
  return points;
}

std::vector<Image> ImagesAt(const Tree& before, const std::vector<Call>& calls, std::size_t point) {
  const Replay replay(before, calls, point);
  std::vector<std::size_t> open;  // name steps not yet on the disk
  std::set<std::string> folders;
  for (std::size_t i = 0; i < replay.names.size(); ++i) {
    if (replay.names[i].forced) continue;
    open.push_back(i);
    // Folders whose names moved: each may reach the disk on its own.
    if (replay.names[i].step == Step::Rename || replay.names[i].step == Step::Delete)
      folders.insert(replay.names[i].folder);
  }
  struct Choice {
    // Goes into the image's description, so a failing image tells which steps it kept.
    std::string name;
    std::function<bool(std::size_t)> keep;
  };
  std::vector<Choice> choices = {{"every entry kept", [](std::size_t) { return true; }},
                                 {"every unflushed entry lost", [](std::size_t) { return false; }}};
  // In the order they were made, up to each rename: ext4's journal keeps
  // the entries of all folders in that order.
  for (std::size_t n = 1; n < open.size(); ++n) {
    if (replay.names[open[n]].step != Step::Rename) continue;
    // The index among all the name steps, which is what keep receives, not the position in open.
    const std::size_t first = open[n];
    choices.push_back({"the unflushed entries before the " + std::to_string(n + 1) + "th kept",
                       [first](std::size_t i) { return i < first; }});
  }
  {
    for (const std::string& folder : folders) {
      // A pointer into replay, which outlives the choices made here.
      const std::vector<NameStep>* names = &replay.names;
      choices.push_back({"the unflushed entries of /" + folder + " lost",
                         [names, folder](std::size_t i) { return (*names)[i].folder != folder; }});
      choices.push_back({"only the unflushed entries of /" + folder + " kept",
                         [names, folder](std::size_t i) { return (*names)[i].folder == folder; }});
    }
  }
  std::vector<Image> images;
  std::set<std::string> seen;
  for (const char* bytes : {"kept", "lost", "cut"}) {
    for (const Choice& choice : choices) {
      Tree tree = replay.Materialize(choice.keep, bytes);
      // The first description of a tree wins. When nothing is left unflushed, all combinations
      // give the same tree and a single image remains.
      if (!seen.insert(Serialised(tree)).second) continue;
      images.push_back({choice.name + ", unflushed writes " + bytes, std::move(tree)});
    }
  }
  return images;
}

}  // namespace reliability::power
