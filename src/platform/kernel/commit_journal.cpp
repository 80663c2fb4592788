/*
 * Turns a list of renames and deletes into one text that is synced to disk, and reads that text
 * back at mount to make the steps still left. Record writes the text, ApplySteps makes the steps
 * and goes on past failures, and Clear empties the file, so a commit runs them in that order.
 * RecoverCommit takes the journal's lock by constructing a CommitJournal, reads through a
 * descriptor of its own and hands the text to Parse, which accepts all of it or nothing. Paths are
 * stored relative to the machine folder and joined to it again on reading.
 */
#include "platform/kernel/commit_journal.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <set>
#include <string_view>
#include <system_error>

namespace kernel {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kHeader = "kade-journal 1\n";
// Written last, so a text cut short normally lacks it. Should a cut fall right after "D 3:end\n",
// removing this mark leaves "D 3:", whose three bytes are missing, and Inside rejects it.
constexpr std::string_view kEnd = "end\n";

void FlushDirectory(const fs::path& directory) {
  UniqueFd fd(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.valid()) ::fsync(fd.get());
}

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
    // Zero counts as failure too, since retrying a write that makes no progress could loop
    // forever.
    if (put <= 0) return false;
    text.remove_prefix(static_cast<std::size_t>(put));
    offset += put;
  }
  return true;
}

std::string ReadAll(int fd) {
  std::string text;
  char buffer[8192];
  off_t offset = 0;
  for (;;) {
    ssize_t got = ::pread(fd, buffer, sizeof buffer, offset);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return text;
    text.append(buffer, static_cast<std::size_t>(got));
    offset += got;
  }
}

// A path of the machine, relative to its folder; nothing for one that would
// lead out of it.
std::optional<fs::path> Inside(const fs::path& root, std::string_view* text) {
  std::size_t colon = text->find(':');
  // At most five digits are accepted, so the length stays below 100000 and cannot overflow.
  if (colon == 0 || colon == std::string_view::npos || colon > 5) return std::nullopt;
  std::size_t length = 0;
  for (char c : text->substr(0, colon)) {
    if (c < '0' || c > '9') return std::nullopt;
    length = length * 10 + static_cast<std::size_t>(c - '0');
  }
  if (text->size() - colon - 1 < length) return std::nullopt;
  fs::path relative(std::string(text->substr(colon + 1, length)));
  // Moves the caller's view as well: "12:C/CONFIG.SYS" loses 15 bytes, leaving the view at the
  // separator that Parse checks next.
  text->remove_prefix(colon + 1 + length);
  // Joining an absolute path to root would discard root, so it is refused before the join.
  if (relative.empty() || relative.is_absolute()) return std::nullopt;
  for (const fs::path& part : relative)
    if (part == "..") return std::nullopt;
  return root / relative;
}

// The steps of a whole journal; nothing for one that is torn or not ours.
std::optional<std::vector<JournalStep>> Parse(const fs::path& root, std::string_view text) {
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

}  // namespace

CommitJournal::CommitJournal(const fs::path& machineRoot, const fs::path& stateDirectory)
    : root_(machineRoot) {
  fs::path file = stateDirectory / "journal";
  std::error_code error;
  fs::create_directories(stateDirectory, error);
  bool fresh = !fs::exists(file, error);
  // Opened without O_TRUNC because the lock is not held yet: another process may still need the
  // steps in the file.
  fd_.Reset(::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644));
  if (!fd_.valid()) {
    error_ = file.string() + ": " + std::strerror(errno);
    return;
  }
  // Once made, the journal's name is durable; later commits only rewrite it.
  if (fresh) FlushDirectory(stateDirectory);
  if (::flock(fd_.get(), LOCK_EX) != 0) {
    error_ = file.string() + ": " + std::strerror(errno);
    fd_.Reset();
  }
}

bool CommitJournal::Record(const std::vector<JournalStep>& steps) {
  std::string text(kHeader);
  for (const JournalStep& step : steps) {
    text += step.remove ? "D " : "R ";
    if (!step.remove) {
      // Works on the text of the paths alone. Both paths must lie under root_, because a result
      // containing ".." would make Parse reject the whole journal.
      AppendPath(&text, step.newFile.lexically_relative(root_));
      text += ' ';
    }
    AppendPath(&text, step.target.lexically_relative(root_));
    text += '\n';
  }
  text += kEnd;
  // Emptied first, since a shorter text would otherwise keep the tail of a longer old one. The
  // sync must succeed before the caller makes its first step.
  if (::ftruncate(fd_.get(), 0) != 0 || !WriteAll(fd_.get(), text) || ::fdatasync(fd_.get()) != 0) {
    error_ = std::string("the commit journal cannot be written: ") + std::strerror(errno);
    // A journal that did not reach the disk whole is one the next mount drops.
    if (::ftruncate(fd_.get(), 0) == 0) ::fdatasync(fd_.get());
    return false;
  }
  return true;
}

void CommitJournal::Clear(bool flush) {
  if (fd_.valid() && ::ftruncate(fd_.get(), 0) == 0 && flush) ::fdatasync(fd_.get());
}

std::vector<FailedStep> ApplySteps(const std::vector<JournalStep>& steps) {
  std::vector<FailedStep> failures;
  std::set<fs::path> folders;
  for (const JournalStep& step : steps) {
    int rc = step.remove ? ::unlink(step.target.c_str())
                         : ::rename(step.newFile.c_str(), step.target.c_str());
    // A target already gone counts as deleted, which lets recovery repeat deletes.
    if (rc != 0 && !(step.remove && errno == ENOENT))
      failures.push_back({step, std::strerror(errno)});
    folders.insert(step.target.parent_path());
  }
  for (const fs::path& folder : folders) FlushDirectory(folder);
  return failures;
}

void RecoverCommit(const fs::path& machineRoot, const fs::path& stateDirectory) {
  std::error_code error;
  // Checked first because the constructor would create the folder and the journal.
  if (!fs::exists(stateDirectory / "journal", error)) return;
  CommitJournal journal(machineRoot, stateDirectory);
  if (!journal.ok()) return;
  // An flock lock belongs to the open file description, so closing this second descriptor does not
  // release the lock held by journal.
  int fd = ::open((stateDirectory / "journal").c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  std::string text = ReadAll(fd);
  ::close(fd);
  if (text.empty()) return;
  if (std::optional<std::vector<JournalStep>> steps = Parse(machineRoot, text)) {
    // A rename already made has no new file left; a delete already made
    // finds nothing.
    std::vector<JournalStep> left;
    for (JournalStep& step : *steps) {
      struct stat facts {};
      if (step.remove || ::lstat(step.newFile.c_str(), &facts) == 0) left.push_back(std::move(step));
    }
    // What fails again is left for the mount after this one.
    std::vector<JournalStep> failed;
    for (FailedStep& failure : ApplySteps(left)) failed.push_back(std::move(failure.step));
    if (!failed.empty()) {
      // Replaces the full list with the failed steps alone; returning here skips the Clear below.
      journal.Record(failed);
      return;
    }
  }
  journal.Clear();
}

}  // namespace kernel
