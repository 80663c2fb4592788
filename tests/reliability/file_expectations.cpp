/*
 * Judges the watched files of a scenario after a run with a fault by comparing them with snapshots
 * taken around a clean run. RecordOld, RecordNew and, where used, RecordVariants and RecordCommits
 * fill the state that the two const checks read. Both checks look paths up with at(), so the old
 * and new snapshots must be recorded first, or the lookup throws. Check judges each file by
 * itself, while CheckCommits judges the files of one commit against each other.
 */
#include "reliability/file_expectations.h"

#include <sys/stat.h>

#include <cctype>

namespace reliability {

namespace {

// Shows line ends as visible marks and cuts after 80 bytes, but gives the full size: "a\r\n"
// becomes "a|/" (3 bytes).
std::string Describe(const std::optional<std::string>& content) {
  if (!content) return "(no file)";
  std::string shown;
  for (char c : content->substr(0, 80)) shown += (c == '\r' ? '|' : c == '\n' ? '/' : c);
  return "\"" + shown + (content->size() > 80 ? "...\"" : "\"") + " (" + std::to_string(content->size()) + " bytes)";
}

}  // namespace

namespace {

// Keeps the permission, setuid, setgid and sticky bits; 0 also stands for a file that stat cannot
// reach.
unsigned ModeOf(const kadetest::TempMachine& machine, const std::string& path) {
  struct stat facts {};
  if (::stat(machine.HostPath(path).c_str(), &facts) != 0) return 0;
  return facts.st_mode & 07777;
}

}  // namespace

void FileExpectations::RecordOld(const kadetest::TempMachine& machine) {
  old_ = ReadFiles(machine, scenario_.watched);
  for (const auto& [path, content] : old_)
    if (content) oldModes_[path] = ModeOf(machine, path);
}

void FileExpectations::RecordNew(const kadetest::TempMachine& machine) { new_ = ReadFiles(machine, scenario_.watched); }

bool FileExpectations::RecordVariants(std::string* problem) {
  for (const Variant& variant : scenario_.variants) {
    // A fresh machine for each variant keeps one variant's changes out of the next.
    auto changed = PrepareMachine(scenario_);
    variant.change(*changed);
    RunOutcome run = RunScenario(scenario_, *changed, {});
    if (!run.reported) {
      *problem = std::string(variant.name) + ": " + run.failure;
      return false;
    }
    // A file that is gone or empty is never whole content of its own.
    for (const auto& [path, content] : ReadFiles(*changed, scenario_.watched))
      if (content && !content->empty()) alternatives_[path].insert(*content);
  }
  return true;
}

std::vector<std::string> FileExpectations::Check(const kadetest::TempMachine& machine, bool failed,
                                                 const std::string& failedDelete) const {
  std::vector<std::string> problems;
  for (const auto& [path, content] : ReadFiles(machine, scenario_.watched)) {
    auto mode = oldModes_.find(path);
    // Tested before the content, so a file with accepted content is still reported. The message
    // gives the mode in decimal: 0644 reads as 420.
    if (content && mode != oldModes_.end() && ModeOf(machine, path) != mode->second)
      problems.push_back(path + " lost its permissions " + std::to_string(mode->second));
    if (content == old_.at(path) || content == new_.at(path)) continue;
    if (failed && path == failedDelete && !old_.at(path) && content && content->empty()) continue;
    auto alternatives = alternatives_.find(path);
    // Alternatives are kept per path, so content that a variant wrote to one file does not excuse
    // another.
    if (failed && content && alternatives != alternatives_.end() && alternatives->second.count(*content) != 0) continue;
    problems.push_back(path + " holds " + Describe(content) + ", neither old " + Describe(old_.at(path)) + " nor new " +
                       Describe(new_.at(path)));
  }
  return problems;
}

namespace {

bool SamePath(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

}  // namespace

std::vector<std::string> FileExpectations::CheckCommits(const kadetest::TempMachine& machine) const {
  std::vector<std::string> problems;
  const FileStates now = ReadFiles(machine, scenario_.watched);
  for (const std::vector<std::string>& commit : commits_) {
    std::vector<std::string> oldOnes, newOnes;
    for (const std::string& changed : commit) {
      for (const auto& [path, content] : now) {
        // A file that the clean run left unchanged would match the old content and make a
        // completed commit look cut.
        if (!SamePath(path, changed) || old_.at(path) == new_.at(path)) continue;
        if (content == old_.at(path)) oldOnes.push_back(path);
        else if (content == new_.at(path))
          newOnes.push_back(path);
      }
    }
    // With A new and B old both lists are filled and the commit is reported; with both new,
    // oldOnes is empty and it passes. Content that is neither old nor new joins no list here;
    // Check reports it.
    if (oldOnes.empty() || newOnes.empty()) continue;
    std::string line = "one commit cut in two: new";
    for (const std::string& path : newOnes) line += " " + path;
    line += ", old";
    for (const std::string& path : oldOnes) line += " " + path;
    problems.push_back(line);
  }
  return problems;
}

}  // namespace reliability
