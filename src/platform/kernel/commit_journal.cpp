#include "platform/kernel/commit_journal.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <set>
#include <string_view>

#include "platform/kernel/machine_state.h"
#include "platform/kernel/replace_step.h"

namespace kernel {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kHeader = "kade-journal 1\n";
constexpr std::string_view kEnd = "end\n";
// The room a new journal is given: a commit of some dozens of files.
constexpr std::size_t kRoom = 8192;

// The length in front lets a path hold spaces, colons or newlines without escaping: "C/a b"
// becomes "5:C/a b".
void AppendPath(std::string* text, const fs::path& path) {
  const std::string bytes = path.string();
  *text += std::to_string(bytes.size()) + ":" + bytes;
}

bool WriteAll(int fd, std::string_view text) {
  off_t offset = 0;
  while (!text.empty()) {
    ssize_t put = ::pwrite(fd, text.data(), text.size(), offset);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      if (put == 0) errno = ENOSPC;
      return false;
    }
    text.remove_prefix(static_cast<std::size_t>(put));
    offset += put;
  }
  return true;
}

// The whole file; nothing when a read fails (a short read is no journal).
std::optional<std::string> ReadAll(int fd) {
  std::string text;
  char buffer[8192];
  off_t offset = 0;
  for (;;) {
    ssize_t got = ::pread(fd, buffer, sizeof buffer, offset);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::nullopt;
    if (got == 0) return text;
    text.append(buffer, static_cast<std::size_t>(got));
    offset += got;
  }
}

// A path of the machine, relative to its folder; nothing for one that would
// lead out of it.
std::optional<fs::path> Inside(const fs::path& root, std::string_view* text) {
  std::size_t colon = text->find(':');
  if (colon == 0 || colon == std::string_view::npos || colon > 5) return std::nullopt;
  std::size_t length = 0;
  for (char c : text->substr(0, colon)) {
    if (c < '0' || c > '9') return std::nullopt;
    length = length * 10 + static_cast<std::size_t>(c - '0');
  }
  if (text->size() - colon - 1 < length) return std::nullopt;
  fs::path relative(std::string(text->substr(colon + 1, length)));
  text->remove_prefix(colon + 1 + length);
  if (relative.empty() || relative.is_absolute()) return std::nullopt;
  for (const fs::path& part : relative)
    if (part == ".." || part == "." || part.empty()) return std::nullopt;
  return root / relative;
}

// The steps of a whole journal; nothing for one that is torn or not ours.
std::optional<std::vector<JournalStep>> Parse(const fs::path& root, std::string_view text) {
  // The room after the end line holds nothing but NUL bytes.
  std::size_t used = text.find_last_not_of('\0');
  text = text.substr(0, used == std::string_view::npos ? 0 : used + 1);
  if (!text.starts_with(kHeader) || !text.ends_with(kEnd)) return std::nullopt;
  text.remove_prefix(kHeader.size());
  text.remove_suffix(kEnd.size());
  std::vector<JournalStep> steps;
  while (!text.empty()) {
    JournalStep step;
    if (text.starts_with("R ")) {
      text.remove_prefix(2);
      std::optional<fs::path> from = Inside(root, &text);
      if (!from || !text.starts_with(" ")) return std::nullopt;
      text.remove_prefix(1);
      std::optional<fs::path> to = Inside(root, &text);
      if (!to) return std::nullopt;
      step.newFile = *from;
      step.target = *to;
    } else if (text.starts_with("D ")) {
      text.remove_prefix(2);
      std::optional<fs::path> target = Inside(root, &text);
      if (!target) return std::nullopt;
      step.remove = true;
      step.target = *target;
    } else {
      return std::nullopt;
    }
    if (!text.starts_with("\n")) return std::nullopt;
    text.remove_prefix(1);
    steps.push_back(std::move(step));
  }
  return steps;
}

// Whether kade's own commit could have written the step: a delete of a
// drive's file; a rename of a new file beside its target, named for it.
// The history's branch file, staged under its old fixed name, is the one
// exception.
bool OneOfOurs(const fs::path& root, const JournalStep& step) {
  if (step.remove) return OnADrive(step.target);
  if (step.newFile.parent_path() != step.target.parent_path()) {
    return step.newFile == root / ".kade/history/kade-main.new" &&
           step.target == root / ".kade/history/refs/heads/main";
  }
  return IsNewFileName(step.newFile.filename().string(), step.target.filename().string());
}

// The steps of the journal, nothing for a torn one; false in *read when the
// journal could not be read whole (then it is neither whole nor torn).
std::optional<std::vector<JournalStep>> ReadJournal(const fs::path& root, int fd, bool* read) {
  std::optional<std::string> text = ReadAll(fd);
  *read = text.has_value();
  if (!text) return std::nullopt;
  return Parse(root, *text);
}

}  // namespace

CommitJournal::CommitJournal(const fs::path& machineRoot, const fs::path& stateDirectory) : root_(machineRoot) {
  fs::path file = stateDirectory / "journal";
  struct stat facts {};
  bool fresh = StatMachineFile(file, &facts, false, Links::None) != 0;
  fd_.Reset(OpenMachineFile(file, O_RDWR | O_CREAT, 0644, Links::None));
  if (!fd_.valid() || ::fstat(fd_.get(), &facts) != 0 || !S_ISREG(facts.st_mode)) {
    error_ = "the commit journal cannot be opened: " + file.string() + ": " +
             (fd_.valid()      ? "not a file"
              : errno == ELOOP ? "a link"
                               : std::strerror(errno));
    fd_.Reset();
    return;
  }
  if (::flock(fd_.get(), LOCK_EX) != 0) {
    error_ = file.string() + ": " + std::strerror(errno);
    fd_.Reset();
    return;
  }
  // Once made, the journal's name and its room are durable; later commits
  // only write in place.
  if (fresh || facts.st_size == 0) {
    if (!Write(std::string(kHeader) + std::string(kEnd))) {
      error_ = std::string("the commit journal cannot be written: ") + std::strerror(errno);
      fd_.Reset();
      return;
    }
    FlushMachineFolder(stateDirectory, Links::None);
  }
}

bool CommitJournal::Write(const std::string& text) {
  struct stat facts {};
  if (::fstat(fd_.get(), &facts) != 0) return false;
  std::size_t size = std::max({text.size(), static_cast<std::size_t>(facts.st_size), kRoom});
  std::string padded = text;
  padded.resize(size, '\0');
  return WriteAll(fd_.get(), padded) && ::fdatasync(fd_.get()) == 0;
}

bool CommitJournal::Record(const std::vector<JournalStep>& steps) {
  std::string text(kHeader);
  for (const JournalStep& step : steps) {
    text += step.remove ? "D " : "R ";
    if (!step.remove) {
      AppendPath(&text, step.newFile.lexically_relative(root_));
      text += ' ';
    }
    AppendPath(&text, step.target.lexically_relative(root_));
    text += '\n';
  }
  text += kEnd;
  if (!Write(text)) {
    error_ = std::string("the commit journal cannot be written: ") + std::strerror(errno);
    return false;
  }
  return true;
}

void CommitJournal::Clear() {
  if (fd_.valid()) Write(std::string(kHeader) + std::string(kEnd));
}

std::vector<FailedStep> ApplySteps(const std::vector<JournalStep>& steps, Links links) {
  std::vector<FailedStep> failures;
  std::set<fs::path> folders;
  for (const JournalStep& step : steps) {
    int rc =
        step.remove ? UnlinkMachineFile(step.target, links) : RenameMachineFile(step.newFile, step.target, 0, links);
    if (rc != 0 && !(step.remove && errno == ENOENT)) failures.push_back({step, MachineFileError(errno)});
    folders.insert(step.target.parent_path());
  }
  for (const fs::path& folder : folders) FlushMachineFolder(folder, links);
  return failures;
}

std::vector<JournalStep> RecoverCommit(const fs::path& machineRoot, const fs::path& stateDirectory, bool* read) {
  *read = true;
  struct stat facts {};
  if (StatMachineFile(stateDirectory / "journal", &facts, false, Links::None) != 0 && errno == ENOENT) return {};
  CommitJournal journal(machineRoot, stateDirectory);
  UniqueFd fd(journal.ok() ? OpenMachineFile(stateDirectory / "journal", O_RDONLY, 0, Links::None) : -1);
  std::optional<std::vector<JournalStep>> steps;
  if (fd.valid()) steps = ReadJournal(machineRoot, fd.get(), read);
  // A journal that is there but cannot be read may name any new file: it
  // is left, and so is every new file, for a mount that can read it.
  if (!fd.valid() || !*read) {
    *read = false;
    NoticeRefusal("the commit journal " + (stateDirectory / "journal").string() +
                  " cannot be read: nothing was recovered, no new file was taken away");
    return {};
  }
  if (steps && steps->empty()) return {};
  if (steps) {
    // A rename already made has no new file left; a delete already made
    // finds nothing; a step kade would not have written is no step.
    std::vector<JournalStep> left;
    for (JournalStep& step : *steps) {
      ParentFolder folder;
      if (!OneOfOurs(machineRoot, step) || !OpenParentFolder(step.target, &folder, Links::None)) {
        NoticeRefusal("the commit journal names " + step.target.string() +
                      (OneOfOurs(machineRoot, step) ? ", reached through a link" : ", which no commit of kade writes") +
                      ": that step was not made");
        continue;
      }
      if (step.remove || StatMachineFile(step.newFile, &facts, false, Links::None) == 0)
        left.push_back(std::move(step));
    }
    // What fails again is left for the mount after this one, and so are
    // the new files it names.
    std::vector<JournalStep> failed;
    for (FailedStep& failure : ApplySteps(left, Links::None)) failed.push_back(std::move(failure.step));
    if (!failed.empty()) {
      journal.Record(failed);
      return failed;
    }
  }
  journal.Clear();
  return {};
}

std::vector<JournalStep> StepsLeftWhole(const fs::path& machineRoot, const fs::path& stateDirectory) {
  UniqueFd fd(OpenMachineFile(stateDirectory / "journal", O_RDONLY, 0, Links::None));
  if (!fd.valid()) return {};
  bool read = false;
  std::optional<std::vector<JournalStep>> steps = ReadJournal(machineRoot, fd.get(), &read);
  std::vector<JournalStep> left;
  if (!steps) return left;
  for (JournalStep& step : *steps) {
    struct stat facts {};
    ParentFolder folder;
    if (OneOfOurs(machineRoot, step) && OpenParentFolder(step.target, &folder, Links::None) &&
        (step.remove || StatMachineFile(step.newFile, &facts, false, Links::None) == 0))
      left.push_back(std::move(step));
  }
  return left;
}

}  // namespace kernel
