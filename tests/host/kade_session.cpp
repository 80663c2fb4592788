/*
 * Starts the built kade program for the tests and collects what a run leaves behind. A Session
 * owns one temporary folder: Machine puts a prepared sample machine there, and Kade runs the
 * program through the shell, sends both output streams to files in that folder and reads them
 * back. Tests call KadeIsBuilt first, because Machine and Kade need the built files. File listings
 * taken with FilesOf before and after a run go to WrittenFiles to show what it changed, and
 * FolderFacts gives a stricter picture.
 */
#include "kade_session.h"

#include <sys/stat.h>

#include "support/sample_workspace.h"

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace kadehost {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The status is the raw one from pclose, so exit code 3 arrives as 768 and needs WEXITSTATUS. When
// popen fails, *status keeps the caller's value.
std::string Shell(const std::string& command, int* status) {
  std::string output;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return output;
  char buffer[4096];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, got);
  const int rc = ::pclose(pipe);
  if (status) *status = rc;
  return output;
}

// A final newline adds no empty line, but blank lines inside stay: "a\n\nb\n" gives "a", "" and
// "b". A carriage return stays on its line.
std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

namespace {

std::string ShellQuoted(const std::string& argument) {
  std::string quoted = "'";
  // A quote cannot be escaped inside single quotes, so it closes them, adds an escaped quote and
  // reopens: it's becomes 'it'\''s'.
  for (char c : argument) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace

MachineFiles FilesOf(const fs::path& machine) { return kadetest::FilesBelow(machine); }

std::vector<std::string> WrittenFiles(const MachineFiles& before, const MachineFiles& after) {
  std::vector<std::string> written;
  // Walks only the later listing, so a deleted file is not reported. The map keeps the result
  // sorted by path.
  for (const auto& [path, bytes] : after) {
    auto old = before.find(path);
    if (old == before.end() || old->second != bytes) written.push_back(path);
  }
  return written;
}

std::vector<std::string> DialogEvents(const fs::path& transcript) {
  std::vector<std::string> events;
  std::ifstream in(transcript);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("{\"event\":\"step\"", 0) != 0) events.push_back(line);
  return events;
}

Session::Session() {
  static std::atomic<unsigned> counter{0};
  root_ = fs::temp_directory_path() / ("kade-session-" + std::to_string(::getpid()) + "-" +
                                       std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) +
                                       "-" + std::to_string(counter++));
  fs::create_directories(root_);
}

Session::~Session() {
  std::error_code ignored;
  fs::remove_all(root_, ignored);
}

fs::path Session::Machine(const std::string& name) {
  // The running number lets one session hold several copies of a sample, such as sample-0 and
  // sample-1.
  fs::path machine = root_ / (name + "-" + std::to_string(machines_++));
  fs::copy(kSource / "machines" / name, machine, fs::copy_options::recursive);
  fs::create_directories(machine / "C/KADE/DLL");
  fs::copy_file(kBuild / "share/FENUMRES.DLL", machine / "C/KADE/DLL/FENUMRES.DLL");
  fs::copy_file(kBuild / "share/KADEHELP.HLP", machine / "C/KADE/KADEHELP.HLP");
  return machine;
}

KadeOutcome Session::Kade(const std::vector<std::string>& arguments) {
  // In a session of its own kade has no controlling terminal (/dev/tty),
  // however the tests are started: no user is there.
  std::string command = "setsid -w " + ShellQuoted((kBuild / "bin/kade").string());
  for (const std::string& a : arguments) command += " " + ShellQuoted(a);
  const fs::path out = root_ / "stdout";
  const fs::path err = root_ / "stderr";
  command += " </dev/null >" + ShellQuoted(out.string()) + " 2>" + ShellQuoted(err.string());
  KadeOutcome outcome;
  const int raw = std::system(command.c_str());
  // Stays -1 when system() fails or the shell does not exit normally, so it matches no real exit
  // code.
  outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  outcome.out = ReadFile(out);
  outcome.err = ReadFile(err);
  return outcome;
}

std::map<std::string, std::string> FolderFacts(const fs::path& folder) {
  std::map<std::string, std::string> entries;
  auto note = [&](const fs::path& path) {
    struct stat facts {};
    if (::lstat(path.c_str(), &facts) != 0) return;
    std::string fact = std::to_string(facts.st_mode) + " " + std::to_string(facts.st_mtim.tv_sec) + "." +
                       std::to_string(facts.st_mtim.tv_nsec) + " " + std::to_string(facts.st_ctim.tv_sec) + "." +
                       std::to_string(facts.st_ctim.tv_nsec);
    // Only regular files are read; opening a pipe could block, and opening a link would follow it.
    if (S_ISREG(facts.st_mode)) fact += " " + ReadFile(path);
    entries[path.lexically_relative(folder).string()] = fact;
  };
  // The iterator leaves out the folder itself, which is noted here under the key ".".
  note(folder);
  for (const auto& entry : fs::recursive_directory_iterator(folder)) note(entry.path());
  return entries;
}

bool KadeIsBuilt() {
  if (fs::exists(kBuild / "bin/kade") && fs::exists(kBuild / "share/FENUMRES.DLL")) return true;
  ADD_FAILURE() << "build kade and the resources first (cmake --build " << kBuild << ")";
  return false;
}

}  // namespace kadehost
