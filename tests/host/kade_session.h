// Runs of build/bin/kade on a fresh copy of a sample machine, as `make run`
// does, for the end-to-end sessions of the scripts in scripts/.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace kadehost {

const std::filesystem::path kBuild = KADE_BUILD_DIR;
const std::filesystem::path kSource = KADE_SOURCE_DIR;
const std::filesystem::path kFixtures = TEST_FIXTURE_DIR;

// The bytes of a file; empty when it cannot be read.
std::string ReadFile(const std::filesystem::path& file);

// What a shell command prints on its standard output; its wait status in
// *status.
std::string Shell(const std::string& command, int* status = nullptr);

// The lines of a text, without their line ends.
std::vector<std::string> LinesOf(const std::string& text);

struct KadeOutcome {
  int status = -1;
  std::string out;
  std::string err;
};

// Every file of a machine (path below it -> bytes), the lock folder aside.
using MachineFiles = std::map<std::string, std::string>;
MachineFiles FilesOf(const std::filesystem::path& machine);
// The paths whose bytes differ between two listings or that only `after` has.
std::vector<std::string> WrittenFiles(const MachineFiles& before, const MachineFiles& after);

// Every entry below a folder, the folder itself included, without following
// a link (relative path -> its kind, times of change and, for a file, its
// bytes): what "nothing changed" means for a folder.
std::map<std::string, std::string> FolderFacts(const std::filesystem::path& folder);

// The dialog, message, help and post events of a transcript, one line each;
// the step events are left out.
std::vector<std::string> DialogEvents(const std::filesystem::path& transcript);

// A temporary folder that holds machines, transcripts and kade's output;
// removed with everything in it at the end.
class Session {
 public:
  Session();
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // A new copy of machines/NAME with the built resource module and help library
  // installed in C:\KADE.
  std::filesystem::path Machine(const std::string& name);
  std::filesystem::path File(const std::string& name) const { return root_ / name; }

  // build/bin/kade with these arguments, standard input from /dev/null, no
  // controlling terminal.
  KadeOutcome Kade(const std::vector<std::string>& arguments);

 private:
  std::filesystem::path root_;
  unsigned machines_ = 0;
};

// Fails the current test when kade or the installed resources are missing.
bool KadeIsBuilt();

}  // namespace kadehost
