// kade configure --dry-run: the run goes as usual, the machine stays as it
// was (bytes, permissions and times of every file and folder of its drives),
// and the diff printed is, file for file, the one of what the real run then
// writes.
#include <sys/stat.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "host/report/change_diff.h"
#include "kade_session.h"

namespace {

namespace fs = std::filesystem;
using kadehost::kSource;

// Equality covers all four members, so a file rewritten with the same bytes still differs by its
// time of writing.
struct Entry {
  std::string bytes;
  unsigned mode = 0;
  long long written = 0;  // nanoseconds
  bool folder = false;
  bool operator==(const Entry&) const = default;
};

// Every file and folder of the machine's drives.
std::map<std::string, Entry> DriveEntries(const fs::path& machine) {
  std::map<std::string, Entry> entries;
  for (auto it = fs::recursive_directory_iterator(machine); it != fs::recursive_directory_iterator(); ++it) {
    const std::string relative = fs::relative(it->path(), machine).generic_string();
    // Neither this folder nor anything below it is recorded, so changes there do not count as
    // changes to the drives.
    if (relative == ".kade") {
      it.disable_recursion_pending();
      continue;
    }
    struct stat facts {};
    ::lstat(it->path().c_str(), &facts);
    Entry entry;
    if (it->is_regular_file()) entry.bytes = kadehost::ReadFile(it->path());
    // Keeps the permission, set-id and sticky bits and drops the file type, which S_ISDIR reads
    // from the full mode.
    entry.mode = facts.st_mode & 07777;
    entry.folder = S_ISDIR(facts.st_mode);
    entry.written = facts.st_mtim.tv_sec * 1000000000LL + facts.st_mtim.tv_nsec;
    entries[relative] = entry;
  }
  return entries;
}

// The first character is the drive letter: C/VORN/BIN becomes C:\VORN\BIN. The argument must not
// be empty.
std::string DosPath(const std::string& relative) {
  std::string path = relative.substr(0, 1) + ":";
  for (char c : relative.substr(1)) path += c == '/' ? '\\' : c;
  return path;
}

// The diff of each file that changed between the two states, by DOS path.
std::map<std::string, std::string> DiffsBetween(const std::map<std::string, Entry>& before,
                                                const std::map<std::string, Entry>& after) {
  std::map<std::string, std::string> diffs;
  auto add = [&](const std::string& relative, const Entry* old, const Entry* now) {
    kernel::FileChange change;
    change.dosPath = DosPath(relative);
    change.action = !old   ? kernel::ChangeAction::Created
                    : !now ? kernel::ChangeAction::Deleted
                           : kernel::ChangeAction::Changed;
    if (old) change.oldBytes = old->bytes, change.oldMode = old->mode;
    if (now) change.newBytes = now->bytes, change.newMode = now->mode;
    std::ostringstream text;
    host::PrintFileChange(change, text);
    diffs[change.dosPath] = text.str();
  };
  for (const auto& [path, entry] : after) {
    if (path.find('/') == std::string::npos || entry.folder) continue;
    auto old = before.find(path);
    if (old == before.end()) add(path, nullptr, &entry);
    else if (old->second.bytes != entry.bytes || old->second.mode != entry.mode)
      add(path, &old->second, &entry);
  }
  for (const auto& [path, entry] : before)
    if (path.find('/') != std::string::npos && !entry.folder && !after.count(path)) add(path, &entry, nullptr);
  return diffs;
}

// The per-file blocks of kade's dry-run output after its result lines.
std::map<std::string, std::string> DiffsPrinted(const std::string& out, std::string* results) {
  std::map<std::string, std::string> diffs;
  std::istringstream lines(out);
  std::string current;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("diff ", 0) == 0) current = line.substr(5);
    if (current.empty()) *results += line + "\n";
    else
      diffs[current] += line + "\n";
  }
  return diffs;
}

struct Run {
  const char* name;
  const char* machine;
  const char* script;  // nullptr: none
  std::vector<std::string> options;
  std::string notStarted;  // the line for the program the run starts, if any
};

void PrintTo(const Run& run, std::ostream* out) { *out << run.name; }

class DryRun : public ::testing::TestWithParam<Run> {};

// Both runs use the same machine folder, so the dry run must go first: the real one changes the
// state that before describes.
TEST_P(DryRun, ChangesNothingAndShowsWhatTheRealRunWrites) {
  if (!kadehost::KadeIsBuilt()) return;
  kadehost::Session session;
  const fs::path machine = session.Machine(GetParam().machine);
  std::vector<std::string> arguments = {"configure", machine.string()};
  if (GetParam().script) {
    arguments.push_back("--script");
    arguments.push_back((kSource / "scripts" / GetParam().script).string());
  }
  arguments.insert(arguments.end(), GetParam().options.begin(), GetParam().options.end());
  const auto before = DriveEntries(machine);

  std::vector<std::string> dry = arguments;
  dry.push_back("--dry-run");
  const kadehost::KadeOutcome preview = session.Kade(dry);
  ASSERT_EQ(preview.status, 0) << preview.err;
  EXPECT_EQ(DriveEntries(machine), before) << "a dry run leaves every byte and time as it was";

  const kadehost::KadeOutcome real = session.Kade(arguments);
  ASSERT_EQ(real.status, 0) << real.err;
  std::string results;
  auto printed = DiffsPrinted(preview.out, &results);
  // The program is named after the diffs, once.
  if (!GetParam().notStarted.empty()) {
    int named = 0;
    // DiffsPrinted has put the program's line into the last file's block. It is cut out so that
    // the block can equal a pure file diff, and counted to prove that it appeared exactly once.
    for (auto& [path, block] : printed) {
      const std::size_t at = block.find(GetParam().notStarted);
      if (at == std::string::npos) continue;
      block.erase(at, GetParam().notStarted.size());
      ++named;
    }
    EXPECT_EQ(named, 1) << preview.out;
  }
  // What precedes the diffs in the preview must be the real run's entire output.
  EXPECT_EQ(results, real.out) << "the same calls with the same results";
  const auto written = DiffsBetween(before, DriveEntries(machine));
  // Without this, a run that wrote nothing would pass by comparing two empty maps.
  EXPECT_FALSE(written.empty());
  EXPECT_EQ(printed, written);
}

std::string RunName(const testing::TestParamInfo<Run>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Runs, DryRun,
                         testing::Values(Run{"Typical", "sample", "typical-run.script", {}, ""},
                                         Run{"Netbios", "sample", "netbios-run.script", {}, ""},
                                         Run{"BatchWithProduct",
                                             "sample-tcpip",
                                             nullptr,
                                             {"--mode", "batch"},
                                             "not started: C:\\KADE\\FENUOBJ.EXE (taken to end with exit code 0)\n"}),
                         RunName);

// Nothing of the machine folder changes in a dry run, kade's own folder
// included: on a machine kade never ran on (no .kade is made), on a
// read-only one, and on one where a run that died left a commit: that
// commit is not finished but said, and the preview shows the files as it
// leaves them.
TEST(DryRunOfTheMachineFolder, ChangesNothingOfItAndShowsACommitACrashLeftAsMade) {
  if (!kadehost::KadeIsBuilt()) return;
  kadehost::Session session;
  struct Case {
    const char* name;
    bool readOnly;
    bool crashedCommit;
  };
  for (const Case& c : {Case{"never run on", false, false}, Case{"read-only", true, false},
                        Case{"a commit a crash left", false, true}}) {
    SCOPED_TRACE(c.name);
    const fs::path machine = session.Machine("sample-tcpip");
    // A file of the left commit that the run itself does not write.
    const std::string left = "C/KADE/README.TXT";
    if (c.crashedCommit) {
      const std::string newFile = "C/KADE/.README.TXT.kade-999999-abcdef";
      std::ofstream(machine / newFile, std::ios::binary) << "REM left by a run that died\r\n";
      fs::create_directories(machine / ".kade");
      std::ofstream(machine / ".kade/journal", std::ios::binary)
          << "kade-journal 1\nR " << newFile.size() << ":" << newFile << " " << left.size() << ":" << left << "\nend\n";
    }
    bool mountedReadOnly = false;
    if (c.readOnly) {
      mountedReadOnly = std::system(("mount --bind '" + machine.string() + "' '" + machine.string() +
                                     "' 2>/dev/null && mount -o remount,ro,bind '" + machine.string() + "'")
                                        .c_str()) == 0;
      if (!mountedReadOnly) {
        std::printf("[ skipped  ] no read-only bind mount here\n");
        continue;
      }
    }
    const std::map<std::string, std::string> before = kadehost::FolderFacts(machine);
    const kadehost::KadeOutcome preview = session.Kade({"configure", machine.string(), "--mode", "batch", "--dry-run"});
    const std::map<std::string, std::string> after = kadehost::FolderFacts(machine);
    if (mountedReadOnly) {
      EXPECT_EQ(std::system(("umount '" + machine.string() + "'").c_str()), 0);
    }
    EXPECT_EQ(preview.status, 0) << preview.err;
    EXPECT_TRUE(after == before) << "the dry run changed the machine folder";
    EXPECT_FALSE(!c.crashedCommit && fs::exists(machine / ".kade"));
    if (c.crashedCommit) {
      EXPECT_THAT(preview.err,
                  testing::HasSubstr("kade: a run that died left a commit; any run but a dry run finishes it\n"));
      // What a real run changes: the left commit's file too.
      EXPECT_THAT(preview.out,
                  testing::HasSubstr("+++ C:\\KADE\\README.TXT\n@@ -0,0 +1,1 @@\n+REM left by a run that died"));
    }
  }
}

}  // namespace
