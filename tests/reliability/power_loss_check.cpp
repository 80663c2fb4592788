/*
 * Works out the drive states a run may leave behind and tells whether a machine folder is in one
 * of them. The SaveStates constructor starts from the drives before the run and replays the
 * differences between successive commits, storing one full state per commit; it stops at the first
 * commit it cannot read and leaves the reason in problem_. Check then asks git which commit a
 * machine's branch is at, takes the state stored for it and compares file by file. Commits are
 * read by running git archive and parsing the tar in memory. CheckEachFileWhole does without the
 * history and judges each file alone.
 */
#include "reliability/power_loss_check.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

namespace reliability::power {

namespace fs = std::filesystem;

namespace {

// The status stays -1 unless the program ran and exited by itself, so a failed pipe, a failed
// start and death by a signal all read as failure.
struct Output {
  int status = -1;
  std::string text;
};

// Runs a program (no shell) and takes what it writes on standard output.
Output Run(const std::vector<std::string>& arguments) {
  Output output;
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) return output;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
  std::vector<char*> argv;
  // The pointers refer to the strings in arguments, which stay alive until the spawn call has
  // returned.
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t child = -1;
  const int spawned = ::posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeEnds[1]);
  char buffer[65536];
  // Reading goes to the end of the stream before the wait: a child with more output than the pipe
  // holds would otherwise block for ever. The end is seen only because the parent closed its own
  // write end first.
  for (ssize_t got; (got = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
    output.text.append(buffer, static_cast<std::size_t>(got));
  ::close(pipeEnds[0]);
  int status = 0;
  // The spawn result is tested first, because child is still -1 after a failed start and waitpid
  // would then take any child of this process.
  if (spawned == 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status)) output.status = WEXITSTATUS(status);
  return output;
}

std::vector<std::string> Git(const fs::path& machine, std::vector<std::string> arguments) {
  // The repository option has to stand before the git subcommand, so both words go in front of the
  // arguments given.
  arguments.insert(arguments.begin(), {"git", "--git-dir=" + (machine / ".kade" / "history").string()});
  return arguments;
}

// "C/VORN" passes; "C", "C/" and ".kade/history" do not, so a drive's own root folder is not
// counted as a path on it.
bool IsDrivePath(const std::string& path) {
  return path.size() > 2 && path[0] >= 'A' && path[0] <= 'Z' && path[1] == '/';
}

// Without a slash, rfind gives npos and adding 1 wraps to 0, so the whole path is the name.
// ".X.kade-1" matches, "X.kade-1" does not.
bool IsUnfinishedWrite(const std::string& path) {
  const std::string name = path.substr(path.rfind('/') + 1);
  return name.size() > 1 && name[0] == '.' && name.find(".kade-") != std::string::npos;
}

// Stops at the first character that is not an octal digit, which takes care of the space or NUL
// ending a tar number: "00000001750" gives 1000.
std::size_t Octal(const std::string& tar, std::size_t at, std::size_t length) {
  std::size_t value = 0;
  for (std::size_t i = at; i < at + length && tar[i] >= '0' && tar[i] <= '7'; ++i) value = value * 8 + (tar[i] - '0');
  return value;
}

// The files of a commit with their bytes and the commit's id, as git
// archive gives them (its global header names the commit).
struct Snapshot {
  std::string commit;
  DriveFiles files;
};
std::optional<Snapshot> FilesAt(const fs::path& machine, const std::string& revision) {
  const Output archive = Run(Git(machine, {"archive", "--format=tar", revision}));
  if (archive.status != 0) return std::nullopt;
  Snapshot snapshot;
  const std::string& tar = archive.text;
  std::string longPath;
  for (std::size_t at = 0; at + 512 <= tar.size();) {
    // Zero blocks end a tar, so a header starting with NUL means there are no more members.
    if (tar[at] == '\0') break;
    // Going through c_str() cuts the field at its first NUL; a name filling all 100 bytes has none
    // and is bounded by substr.
    std::string name = tar.substr(at, 100).c_str();
    const std::string prefix = tar.substr(at + 345, 155).c_str();
    if (!prefix.empty()) name = prefix + "/" + name;
    const char type = tar[at + 156];
    const std::size_t size = Octal(tar, at + 124, 12);
    const std::string body = tar.substr(at + 512, size);
    // Bodies are padded to whole blocks: a size of 513 moves on by 512 for the header and 1024 for
    // the body, a size of 0 by the header alone.
    at += 512 + (size + 511) / 512 * 512;
    // Extended headers: "LENGTH key=value\n" records.
    if (type == 'g' || type == 'x') {
      for (std::size_t record = 0; record < body.size();) {
        // The length counts its own digits, the space and the newline. In "12 path=a/b\n" the
        // space is at 2 and the equals sign at 7, so the key is the 4 characters from 3 and the
        // value the 3 characters from 8.
        const std::size_t length = std::strtoul(body.c_str() + record, nullptr, 10);
        // A length of 0 would leave record where it is and loop without end.
        if (length == 0) break;
        const std::string field = body.substr(record, length);
        const std::size_t equals = field.find('=');
        const std::string key = field.substr(field.find(' ') + 1, equals - field.find(' ') - 1);
        const std::string value = field.substr(equals + 1, field.size() - equals - 2);
        if (type == 'g' && key == "comment") snapshot.commit = value;
        if (type == 'x' && key == "path") longPath = value;
        record += length;
      }
      // The long path is left set here, since it belongs to the member whose header comes next.
      continue;
    }
    if (!longPath.empty()) name = longPath;
    // Cleared after one member, whatever its type, so that the following one gets its own name
    // back.
    longPath.clear();
    if (type == '0' || type == '\0') snapshot.files[name] = body;
  }
  return snapshot;
}

// The history's commits, oldest first, along the branch's first parents.
std::vector<std::string> Commits(const fs::path& machine) {
  // When the branch does not exist git prints nothing on standard output, and the list comes back
  // empty.
  const Output listing = Run(Git(machine, {"rev-list", "--first-parent", "--reverse", "refs/heads/main"}));
  std::vector<std::string> commits;
  std::istringstream lines(listing.text);
  for (std::string line; std::getline(lines, line);)
    if (!line.empty()) commits.push_back(line);
  return commits;
}

}  // namespace

// Folders, symbolic links and what lies outside the drives drop out, so later comparisons see file
// paths and bytes alone.
DriveFiles DriveFilesOf(const Tree& tree) {
  DriveFiles files;
  for (const auto& [path, entry] : tree)
    if (entry.kind == Entry::Kind::File && IsDrivePath(path) && !IsUnfinishedWrite(path)) files[path] = entry.bytes;
  return files;
}

std::vector<std::string> UnfinishedWritesOf(const Tree& tree) {
  std::vector<std::string> left;
  for (const auto& [path, entry] : tree)
    if (IsDrivePath(path) && IsUnfinishedWrite(path)) left.push_back(path);
  return left;
}

// A missing history folder or a branch that does not resolve gives an empty head without a
// problem. Only a branch that resolves while its archive fails sets the problem.
HistoryHead ReadHistoryHead(const fs::path& machine) {
  HistoryHead head;
  if (!fs::exists(machine / ".kade" / "history")) return head;
  if (std::optional<Snapshot> snapshot = FilesAt(machine, "refs/heads/main")) {
    head.commit = snapshot->commit;
    head.files = std::move(snapshot->files);
  } else if (Run(Git(machine, {"rev-parse", "--verify", "-q", "refs/heads/main"})).status == 0) {
    head.problem = "the history's branch names a save that cannot be read whole";
  }
  return head;
}

SaveStates::SaveStates(const Tree& before, const std::string& headBefore, const fs::path& machineAfter) {
  DriveFiles state = DriveFilesOf(before);
  // With no history before the run the key is "", the same value ReadHistoryHead gives for a
  // machine without commits, so Check finds this state too.
  states_[headBefore] = state;
  order_.push_back(headBefore);
  const std::vector<std::string> commits = Commits(machineAfter);
  auto first = std::find(commits.begin(), commits.end(), headBefore);
  // Falling back to the first commit is right only when there was no head before; a head that is
  // named but absent is turned away just below.
  first = first == commits.end() ? commits.begin() : first + 1;
  if (!headBefore.empty() && std::find(commits.begin(), commits.end(), headBefore) == commits.end()) {
    problem_ = "the history after the run does not hold the commit it was at before";
    return;
  }
  // With no earlier commit the comparison starts from an empty tree, so each file of the first
  // save counts as added.
  std::optional<DriveFiles> previous = DriveFiles();
  if (!headBefore.empty()) {
    std::optional<Snapshot> snapshot = FilesAt(machineAfter, headBefore);
    if (!snapshot) {
      problem_ = "the history's commit before the run cannot be read";
      return;
    }
    previous = std::move(snapshot->files);
  }
  // Each save changes what its tree changed from the one before; a file
  // another program changed since kade wrote it, and no save touched, stays.
  for (auto commit = first; commit != commits.end(); ++commit) {
    std::optional<DriveFiles> tree;
    if (std::optional<Snapshot> snapshot = FilesAt(machineAfter, *commit)) tree = std::move(snapshot->files);
    if (!tree) {
      problem_ = "the history's commit " + *commit + " cannot be read";
      return;
    }
    // The union is needed because a deleted file is only in the previous tree and a new one only
    // in this tree.
    std::set<std::string> paths;
    for (const auto& [path, bytes] : *previous) paths.insert(path);
    for (const auto& [path, bytes] : *tree) paths.insert(path);
    for (const std::string& path : paths) {
      auto now = tree->find(path);
      auto was = previous->find(path);
      // Say a drive file holds "b" while the history has "a". A save that still has "a" leaves "b"
      // in the state; a later save with "c" sets it to "c".
      if (now == tree->end()) state.erase(path);
      else if (was == previous->end() || was->second != now->second)
        state[path] = now->second;
    }
    states_[*commit] = state;
    order_.push_back(*commit);
    previous = std::move(tree);
  }
  const DriveFiles after = DriveFilesOf(ReadTree(machineAfter));
  // The machine is expected to have finished the run, so its drives must equal the last state
  // replayed. Each file that differs is added to the problem.
  if (after != state) {
    for (const auto& [path, bytes] : after)
      if (!state.count(path) || state.at(path) != bytes)
        problem_ += path + " is not as the history's last save has it; ";
    for (const auto& [path, bytes] : state)
      if (!after.count(path)) problem_ += path + " is in the history's last save, not on the drive; ";
  }
}

// Faults of the history end the check early, since without a known commit there is no state to
// compare the drives with.
std::vector<std::string> SaveStates::Check(const fs::path& machine) const {
  std::vector<std::string> faults;
  const Tree tree = ReadTree(machine);
  for (const std::string& left : UnfinishedWritesOf(tree)) faults.push_back("left " + left);
  // Many machines share their history's files: git reads each one once.
  std::string historyFiles;
  for (const auto& [path, entry] : tree)
    if (path.rfind(".kade/history/", 0) == 0) historyFiles += path + '\0' + entry.bytes + '\0';
  // The cache is filled from a const method, so calls on one object from several threads need a
  // lock. The key holds the paths and full bytes of the history, so equal keys mean the same
  // answer from git.
  auto cached = historyHeads_.find(historyFiles);
  if (cached == historyHeads_.end()) cached = historyHeads_.emplace(historyFiles, ReadHistoryHead(machine)).first;
  const HistoryHead& head = cached->second;
  if (!head.problem.empty()) {
    faults.push_back(head.problem);
    return faults;
  }
  // An empty commit is found here only if the run itself began without one; otherwise it means the
  // saves are gone.
  auto expected = states_.find(head.commit);
  if (expected == states_.end()) {
    faults.push_back(head.commit.empty()
                         ? "the history has lost its saves"
                         : "the history is at " + head.commit.substr(0, 12) + ", none of the run's commits");
    return faults;
  }
  const DriveFiles files = DriveFilesOf(tree);
  // Position 0 is the state before the run and position n the run's nth commit. The constructor
  // fills order_ and states_ together, so a commit found in one is in the other.
  const std::size_t save =
      static_cast<std::size_t>(std::find(order_.begin(), order_.end(), head.commit) - order_.begin());
  const std::string which = save == 0 ? "as before the run" : "at the run's commit " + std::to_string(save);
  std::set<std::string> paths;
  for (const auto& [path, bytes] : files) paths.insert(path);
  for (const auto& [path, bytes] : expected->second) paths.insert(path);
  for (const std::string& path : paths) {
    auto is = files.find(path);
    auto should = expected->second.find(path);
    if (is != files.end() && should != expected->second.end() && is->second == should->second) continue;
    // Which state of the run the file is in instead, if any.
    std::string instead;
    // The earliest matching state is named: a file that was "a" before, "b" after commit 1 and "a"
    // again after commit 2 is reported as before the run.
    for (std::size_t other = 0; other < order_.size(); ++other) {
      const DriveFiles& state = states_.at(order_[other]);
      auto there = state.find(path);
      const bool same = there == state.end() ? is == files.end() : is != files.end() && is->second == there->second;
      if (same) {
        instead = other == 0 ? "as before the run" : "as after the run's commit " + std::to_string(other);
        break;
      }
    }
    std::string fault = path;
    // Missing and empty are tested first and win over a match with another state; torn is left for
    // bytes that fit no state of the run.
    if (is == files.end()) fault += " is missing";
    else if (is->second.empty())
      fault += " is empty";
    else if (instead.empty())
      fault += " is torn";
    else
      fault += " is " + instead;
    faults.push_back(fault + " (the history is " + which + ")");
  }
  return faults;
}

// Files are not tied to each other here: one may be old while the next is new, which Check would
// report.
std::vector<std::string> CheckEachFileWhole(const Tree& before, const Tree& after, const fs::path& machine) {
  const Tree tree = ReadTree(machine);
  std::vector<std::string> faults;
  for (const std::string& left : UnfinishedWritesOf(tree)) faults.push_back("left " + left);
  const DriveFiles old = DriveFilesOf(before), now = DriveFilesOf(after), files = DriveFilesOf(tree);
  std::set<std::string> paths;
  // The machine's own files are included so that one known neither before nor after the run is
  // reported as well.
  for (const DriveFiles* state : {&old, &now, &files})
    for (const auto& [path, bytes] : *state) paths.insert(path);
  for (const std::string& path : paths) {
    auto is = files.find(path);
    auto same = [&](const DriveFiles& state) {
      auto there = state.find(path);
      return there == state.end() ? is == files.end() : is != files.end() && is->second == there->second;
    };
    // Absence counts as a state, so a file the run creates or deletes may be missing without a
    // fault.
    if (same(old) || same(now)) continue;
    faults.push_back(path + (is == files.end() ? " is missing" : is->second.empty() ? " is empty" : " is torn"));
  }
  return faults;
}

}  // namespace reliability::power
