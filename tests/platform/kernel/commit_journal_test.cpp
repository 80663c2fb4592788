// What the next mount makes of a commit that a crash interrupted: a whole
// journal is finished, a torn one dropped with its new files.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/kernel/doscalls.h"
#include "platform/kernel/machine.h"
#include "platform/kernel/transaction.h"
#include "support/temp_machine.h"

namespace {

namespace fs = std::filesystem;

// The id of a process that has ended, for new files left by a "crash".
pid_t EndedProcess() {
  pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

std::string Field(const std::string& path) { return std::to_string(path.size()) + ":" + path; }

struct Case {
  const char* name;
  bool whole;            // the journal ends in its end line
  bool newFileLeft;      // the rename had not been made yet
  const char* target;    // the rename's target, relative to the machine
  const char* expected;  // C/F.TXT afterwards
  bool deleted;          // C/G.TXT is gone afterwards
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class Recovery : public ::testing::TestWithParam<Case> {};

TEST_P(Recovery, AtTheNextMount) {
  const Case& c = GetParam();
  kadetest::TempMachine machine;
  machine.File("C:\\F.TXT", "old").File("C:\\G.TXT", "doomed");
  const std::string newFile = "C/.F.TXT.kade-" + std::to_string(EndedProcess()) + "-abcdef";
  if (c.newFileLeft) std::ofstream(machine.root() / newFile) << "new";
  if (!c.newFileLeft) std::ofstream(machine.root() / "C" / "F.TXT", std::ios::trunc) << "new";
  fs::create_directories(machine.root() / ".kade");
  {
    std::ofstream journal(machine.root() / ".kade" / "journal", std::ios::binary);
    journal << "kade-journal 1\nR " << Field(newFile) << " " << Field(c.target) << "\nD " << Field("C/G.TXT") << "\n"
            << (c.whole ? "end\n" : "");
  }
  machine.Mount();
  kernel::UnmountMachine();
  EXPECT_EQ(machine.Read("C:\\F.TXT"), c.expected);
  EXPECT_EQ(!machine.Exists("C:\\G.TXT"), c.deleted);
  EXPECT_FALSE(fs::exists(machine.root() / newFile)) << "no new file is left";
  // Cleared, with its room kept for the next commit.
  std::ifstream journal(machine.root() / ".kade" / "journal", std::ios::binary);
  const std::string left((std::istreambuf_iterator<char>(journal)), std::istreambuf_iterator<char>());
  EXPECT_EQ(left.substr(0, left.find('\0')), "kade-journal 1\nend\n");
  EXPECT_GE(left.size(), 4096u);
  EXPECT_FALSE(fs::exists(machine.root().parent_path() / "OUT.TXT"));
}

std::string CaseName(const testing::TestParamInfo<Case>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(
    Journals, Recovery,
    testing::Values(Case{"WholeIsFinished", true, true, "C/F.TXT", "new", true},
                    Case{"WholeWithTheRenameMadeIsFinishedOnce", true, false, "C/F.TXT", "new", true},
                    Case{"TornIsDropped", false, true, "C/F.TXT", "old", false},
                    Case{"LeadingOutOfTheMachineIsDropped", true, true, "../OUT.TXT", "old", false}),
    CaseName);

}  // namespace

namespace {

// A rename that a whole journal names but cannot be made at the mount (its
// target became a folder with files in it) stays for a later one, and so
// does its new file: neither that mount's sweep nor the run's own commit
// takes them, and once the obstacle is gone the new file is put in place.
TEST(RecoveryThatMustWait, KeepsTheNewFileUntilItsRenameCanBeMade) {
  kadetest::TempMachine machine;
  machine.File("C:\\OTHER.TXT", "other");
  const std::string newFile = "C/.QELSTART.CMD.kade-" + std::to_string(EndedProcess()) + "-abcdef";
  std::ofstream(machine.root() / newFile) << "new start-up";
  machine.File("C:\\QELSTART.CMD\\IN THE WAY", "x");
  fs::create_directories(machine.root() / ".kade");
  std::ofstream(machine.root() / ".kade" / "journal", std::ios::binary)
      << "kade-journal 1\nR " << Field(newFile) << " " << Field("C/QELSTART.CMD") << "\nend\n";

  machine.Mount();
  EXPECT_TRUE(fs::exists(machine.root() / newFile)) << "the mount's sweep took the new file";
  // A commit of the same run makes the step first; it fails again and stays.
  kernel::BeginTransaction({});
  HFILE handle = 0;
  USHORT action = 0;
  ASSERT_EQ(DosOpen("C:\\OTHER.TXT", &handle, &action, 0, FILE_NORMAL, OPEN_ACTION_REPLACE_IF_EXISTS,
                    OPEN_ACCESS_WRITEONLY | OPEN_SHARE_DENYREADWRITE, 0),
            NO_ERROR);
  USHORT written = 0;
  ASSERT_EQ(DosWrite(handle, "changed", 7, &written), NO_ERROR);
  ASSERT_EQ(DosClose(handle), NO_ERROR);
  EXPECT_NE(kernel::EndTransaction().error, "");
  kernel::UnmountMachine();
  EXPECT_EQ(machine.Read("C:\\OTHER.TXT"), "changed");
  EXPECT_TRUE(fs::exists(machine.root() / newFile)) << "the run's commit dropped the step";

  fs::remove_all(machine.root() / "C" / "QELSTART.CMD");
  machine.Mount();
  kernel::UnmountMachine();
  EXPECT_EQ(machine.Read("C:\\QELSTART.CMD"), "new start-up");
  EXPECT_FALSE(fs::exists(machine.root() / newFile));
}

}  // namespace

namespace {

// A journal that is there but cannot be read may name any new file: the
// mount recovers nothing, takes no new file away, and says so.
TEST(RecoveryThatMustWait, AJournalThatCannotBeReadLeavesEveryNewFile) {
  kadetest::TempMachine machine;
  machine.File("C:\\F.TXT", "old");
  const std::string newFile = "C/.F.TXT.kade-" + std::to_string(EndedProcess()) + "-abcdef";
  std::ofstream(machine.root() / newFile) << "new";
  fs::create_directories(machine.root() / ".kade" / "journal" / "unreadable");
  kernel::MountOutcome mounted = kernel::MountMachineFor(machine.root(), kernel::MountPurpose::Run);
  kernel::UnmountMachine();
  ASSERT_EQ(mounted.error, "");
  EXPECT_TRUE(fs::exists(machine.root() / newFile));
  ASSERT_EQ(mounted.refused.size(), 1u);
  EXPECT_EQ(mounted.refused[0], "the commit journal " + (machine.root() / ".kade" / "journal").string() +
                                    " cannot be read: nothing was recovered, no new file was taken away");
}

}  // namespace
