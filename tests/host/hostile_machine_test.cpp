// A machine folder that someone else prepared, with links planted where kade
// keeps its own files or where its recovery and sweeps look, against a decoy
// folder of the test's own outside the machine: nothing outside changes,
// kade says what it refused, and the machine's files are as a run without
// the links leaves them (or, where kade refuses the run, as they were).
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "kade_session.h"

namespace {

namespace fs = std::filesystem;
using kadehost::KadeOutcome;
using testing::HasSubstr;

// The regular files of the machine's drive folders, reached through no link.
std::map<std::string, std::string> DriveFiles(const fs::path& machine) {
  std::map<std::string, std::string> files;
  for (const auto& drive : fs::directory_iterator(machine)) {
    const std::string name = drive.path().filename().string();
    if (name.size() != 1 || !drive.is_directory() || drive.is_symlink()) continue;
    for (const auto& entry : fs::recursive_directory_iterator(drive.path()))
      if (entry.is_regular_file() && !entry.is_symlink())
        files[entry.path().lexically_relative(machine).string()] = kadehost::ReadFile(entry.path());
  }
  return files;
}

std::string Field(const std::string& path) { return std::to_string(path.size()) + ":" + path; }

void Write(const fs::path& file, const std::string& bytes) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << bytes;
}

void Journal(const fs::path& machine, const std::string& steps) {
  Write(machine / ".kade" / "journal", "kade-journal 1\n" + steps + "end\n");
}

struct Attack {
  const char* name;
  std::function<void(const fs::path& machine, const fs::path& decoy)> plant;
  // What kade says it refused; the machine path stands for "MACHINE".
  const char* refusal;
  bool runRefused;  // the run stops before it writes anything
  bool dryRun = false;
};

class HostileMachine : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(kadehost::KadeIsBuilt()); }
  kadehost::Session session;
};

TEST_F(HostileMachine, NothingOutsideTheMachineIsTouchedWhateverItsFolderHolds) {
  const fs::path clean = session.Machine("sample-tcpip");
  ASSERT_EQ(session.Kade({"configure", clean.string(), "--mode", "batch"}).status, 0);
  const std::map<std::string, std::string> saved = DriveFiles(clean);

  auto link = [](const fs::path& to, const fs::path& at) {
    fs::create_directories(at.parent_path());
    fs::create_symlink(to, at);
  };
  const std::vector<Attack> attacks = {
      {"a journal's delete through a link on a drive",
       [&](const fs::path& m, const fs::path& d) {
         link(d, m / "C/LNK");
         Journal(m, "D " + Field("C/LNK/victim.txt") + "\n");
       },
       "the commit journal names MACHINE/C/LNK/victim.txt, reached through a link: that step was not made", false},
      {"a journal's rename through a link on a drive",
       [&](const fs::path& m, const fs::path& d) {
         link(d, m / "C/LNK");
         Write(d / ".victim.txt.kade-999999-abcdef", "planted");
         Journal(m, "R " + Field("C/LNK/.victim.txt.kade-999999-abcdef") + " " + Field("C/LNK/victim.txt") + "\n");
       },
       "the commit journal names MACHINE/C/LNK/victim.txt, reached through a link: that step was not made", false},
      {"a journal's rename of a file kade did not write",
       [&](const fs::path& m, const fs::path& d) {
         link(d, m / "C/LNK");
         Write(m / "C/planted.txt", "planted");
         Journal(m, "R " + Field("C/planted.txt") + " " + Field("C/LNK/victim.txt") + "\n");
       },
       "the commit journal names MACHINE/C/LNK/victim.txt, which no commit of kade writes", false},
      {"a journal's delete through a link at the machine's top",
       [&](const fs::path& m, const fs::path& d) {
         link(d, m / "LNK");
         Journal(m, "D " + Field("LNK/victim.txt") + "\n");
       },
       "the commit journal names MACHINE/LNK/victim.txt, which no commit of kade writes", false},
      {"a creation record through a link on a drive",
       [&](const fs::path& m, const fs::path& d) {
         link(d, m / "C/LNK2");
         Write(m / ".kade/created/999999-0", (m / "C/LNK2/empty.txt").string());
       },
       "a creation record names MACHINE/C/LNK2/empty.txt, outside the drives or reached through a link", false},
      {"a drive folder that is a link",
       [&](const fs::path& m, const fs::path& d) {
         Write(d / ".F.kade-999999-abcdef", "");
         link(d, m / "D");
       },
       "MACHINE/D is a link, not a drive folder: nothing in it was touched", false},
      {".kade a link", [&](const fs::path& m, const fs::path& d) { link(d, m / ".kade"); },
       "MACHINE/.kade is a link: kade keeps its own files there", true},
      {".kade/journal a link",
       [&](const fs::path& m, const fs::path& d) { link(d / "victim.txt", m / ".kade/journal"); },
       "MACHINE/.kade/journal is a link", true},
      {".kade/journal a link, in a dry run",
       [&](const fs::path& m, const fs::path& d) { link(d / "victim.txt", m / ".kade/journal"); },
       "MACHINE/.kade/journal is a link", true, true},
      {".kade/history a link", [&](const fs::path& m, const fs::path& d) { link(d, m / ".kade/history"); },
       "MACHINE/.kade/history is a link", true},
      {".kade/history/refs/heads a link",
       [&](const fs::path& m, const fs::path& d) { link(d, m / ".kade/history/refs/heads"); },
       "MACHINE/.kade/history/refs/heads is a link", true},
      {".kade/history/kade-main.new a link",
       [&](const fs::path& m, const fs::path& d) { link(d / "victim.txt", m / ".kade/history/kade-main.new"); },
       "MACHINE/.kade/history/kade-main.new is a link", true},
      {".kade/staging a link", [&](const fs::path& m, const fs::path& d) { link(d, m / ".kade/staging"); },
       "MACHINE/.kade/staging is a link", true},
      {".kade/locks a link", [&](const fs::path& m, const fs::path& d) { link(d, m / ".kade/locks"); },
       "MACHINE/.kade/locks is a link", true},
  };
  for (const Attack& attack : attacks) {
    SCOPED_TRACE(attack.name);
    const fs::path machine = session.Machine("sample-tcpip");
    const fs::path decoy = session.File(std::string("decoy-") + std::to_string(&attack - attacks.data()));
    Write(decoy / "victim.txt", "precious");
    Write(decoy / "empty.txt", "");
    attack.plant(machine, decoy);
    const std::map<std::string, std::string> before = DriveFiles(machine);
    const std::map<std::string, std::string> outside = kadehost::FolderFacts(decoy);

    std::vector<std::string> command = {"configure", machine.string(), "--mode", "batch"};
    if (attack.dryRun) command.push_back("--dry-run");
    const KadeOutcome run = session.Kade(command);

    EXPECT_TRUE(kadehost::FolderFacts(decoy) == outside) << "something outside the machine changed";
    std::string refusal = attack.refusal;
    refusal.replace(refusal.find("MACHINE"), 7, machine.string());
    EXPECT_THAT(run.err, HasSubstr("kade: " + refusal));
    if (attack.runRefused) {
      EXPECT_EQ(run.status, 2) << run.err;
      EXPECT_EQ(run.out, "");
      EXPECT_TRUE(DriveFiles(machine) == before) << "nothing of the machine is written";
    } else {
      EXPECT_EQ(run.status, 0) << run.err;
      std::map<std::string, std::string> after = DriveFiles(machine);
      after.erase("C/planted.txt");
      EXPECT_TRUE(after == saved) << "the machine's files are as a run without the links leaves them";
    }
  }
}

// The folder's owner, at work while kade runs, swaps a folder that kade has
// already looked at for a link out of the machine, inside a window that
// strace widens (the first journal flush waits 1 s): the rename that follows is
// made below the drive's folder again, finds the link, and is not made.
TEST_F(HostileMachine, AFolderSwappedForALinkWhileTheSaveRunsLeadsNowhere) {
  if (std::system("strace -V >/dev/null 2>&1") != 0) GTEST_SKIP() << "strace is not installed";
  const fs::path machine = session.Machine("sample-tcpip");
  const fs::path decoy = session.File("decoy-swap");
  fs::create_directories(decoy);
  const fs::path trace = session.File("swap.trace");
  const fs::path err = session.File("swap.err");
  auto quoted = [](const fs::path& path) { return "'" + path.string() + "'"; };
  // LeakSanitizer cannot run under a tracer: a sanitizer build's kade
  // leaves it out there.
  const std::string command = "ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\" strace -f -qq -o " + quoted(trace) +
                              " -e trace=fsync,fdatasync -e inject=fdatasync:delay_enter=1000000:when=1 " +
                              quoted(kadehost::kBuild / "bin/kade") + " configure " + quoted(machine) +
                              " --mode batch </dev/null >/dev/null 2>" + quoted(err);
  pid_t saving = ::fork();
  ASSERT_GE(saving, 0);
  if (saving == 0) {
    const int raw = std::system(command.c_str());
    ::_exit(WIFEXITED(raw) ? WEXITSTATUS(raw) : 99);
  }
  // The commit has flushed its new files; its journal's flush now waits.
  for (int i = 0; i < 1000 && kadehost::ReadFile(trace).find("fsync(") == std::string::npos; ++i) ::usleep(10000);
  ASSERT_NE(kadehost::ReadFile(trace).find("fsync("), std::string::npos) << "the save never flushed";
  fs::rename(machine / "C/VORN/BIN", decoy / "BIN");
  fs::create_directory_symlink(decoy / "BIN", machine / "C/VORN/BIN");
  const std::map<std::string, std::string> outside = kadehost::FolderFacts(decoy);
  ASSERT_EQ(::waitpid(saving, nullptr, WNOHANG), 0) << "the window closed before the swap";

  int status = 0;
  ASSERT_EQ(::waitpid(saving, &status, 0), saving);
  EXPECT_TRUE(kadehost::FolderFacts(decoy) == outside) << "the save wrote outside the machine";
  // The save says what it could not put in place, and fails.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 6) << kadehost::ReadFile(err);
  EXPECT_THAT(kadehost::ReadFile(err),
              HasSubstr("C:\\VORN\\BIN\\QELCONFG.INI: its path leads through a link out of the drive's folder"));
}

}  // namespace
