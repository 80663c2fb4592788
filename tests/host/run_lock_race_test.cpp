// One run at a time, all the way to the last rename: a batch save whose
// commit renames are slowed down (strace delays each rename) still holds
// the machine while it renames; every other command started in that window,
// in this PID namespace or another, is refused without touching anything,
// and the save ends with all its files new and its history entry in place.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "host/history/history_git.h"
#include "kade_session.h"

namespace {

namespace fs = std::filesystem;

std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::map<std::string, std::string> DriveFiles(const fs::path& machine) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(machine / "C"))
    if (entry.is_regular_file())
      files[entry.path().lexically_relative(machine).string()] = kadehost::ReadFile(entry.path());
  return files;
}

struct Outcome {
  int status = -1;
  std::string err;
};

Outcome RunShell(const std::string& command, const fs::path& errFile) {
  const int raw = std::system((command + " </dev/null >/dev/null 2>" + Quoted(errFile.string())).c_str());
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, kadehost::ReadFile(errFile)};
}

class RunLockRace : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(kadehost::KadeIsBuilt());
    if (std::system("strace -V >/dev/null 2>&1") != 0) GTEST_SKIP() << "strace is not installed";
  }
  std::string Kade() const { return Quoted((kadehost::kBuild / "bin/kade").string()); }
  kadehost::Session session;
};

TEST_F(RunLockRace, EveryOtherCommandIsRefusedWhileASaveIsStillRenaming) {
  const fs::path clean = session.Machine("sample-tcpip");
  ASSERT_EQ(session.Kade({"configure", clean.string(), "--mode", "batch"}).status, 0);
  const fs::path machine = session.Machine("sample-tcpip");
  const std::map<std::string, std::string> before = DriveFiles(machine);

  // The first save, its renames slowed to 400 ms each.
  const fs::path trace = session.File("first.trace");
  // LeakSanitizer cannot run under a tracer: a sanitizer build's kade
  // leaves it out there.
  const std::string first = "ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\" strace -f -qq -o " + Quoted(trace.string()) +
                            " -e trace=rename,renameat -e inject=rename,renameat:delay_enter=400000 " + Kade() +
                            " configure " + Quoted(machine.string()) + " --mode batch";
  pid_t saving = ::fork();
  ASSERT_GE(saving, 0);
  if (saving == 0) {
    const int raw = std::system((first + " </dev/null >/dev/null 2>/dev/null").c_str());
    ::_exit(WIFEXITED(raw) ? WEXITSTATUS(raw) : 99);
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // The window opens with the first rename of a new file of the commit.
  while (kadehost::ReadFile(trace).find(".kade-") == std::string::npos && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_NE(kadehost::ReadFile(trace).find(".kade-"), std::string::npos) << "the save never renamed";

  const std::string m = Quoted(machine.string());
  const std::vector<std::string> others = {
      Kade() + " configure " + m + " --mode batch",
      Kade() + " configure " + m + " --mode batch --dry-run",
      Kade() + " undo " + m,
      Kade() + " history " + m,
      // A PID namespace of its own: the save's process ids mean nothing there.
      "unshare -p -f --mount-proc " + Kade() + " configure " + m + " --mode batch",
  };
  for (const std::string& other : others) {
    SCOPED_TRACE(other);
    const Outcome refused = RunShell(other, session.File("other.err"));
    EXPECT_EQ(refused.status, 5) << refused.err;
    EXPECT_THAT(refused.err, testing::HasSubstr("another run is configuring"));
  }
  ASSERT_EQ(::waitpid(saving, nullptr, WNOHANG), 0) << "the window closed before the other commands ran";

  int status = 0;
  ASSERT_EQ(::waitpid(saving, &status, 0), saving);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // The set rule: every file of the save is new, none is of another run.
  EXPECT_TRUE(DriveFiles(machine) != before) << "the save wrote nothing";
  EXPECT_TRUE(DriveFiles(machine) == DriveFiles(clean)) << "the files are not all of the save";
  // The history agrees: the save's entries (one a commit) and no other,
  // their files those on the disk.
  host::History history(machine);
  std::string error;
  const std::vector<host::HistoryEntry> entries = history.Entries(&error);
  ASSERT_EQ(error, "");
  ASSERT_EQ(entries.size(), host::History(clean).Entries(&error).size());
  for (const kernel::FileChange& file : entries[0].files) {
    bool known = false;
    std::string relative = file.dosPath.substr(0, 1) + "/" + file.dosPath.substr(3);
    for (char& c : relative)
      if (c == '\\') c = '/';
    std::optional<std::string> last = history.LastWritten(file.dosPath, &known);
    EXPECT_TRUE(known) << file.dosPath;
    EXPECT_EQ(last.value_or(""), kadehost::ReadFile(machine / relative)) << file.dosPath;
  }
}

}  // namespace
