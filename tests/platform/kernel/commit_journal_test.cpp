// What the next mount makes of a commit that a crash interrupted: a whole
// journal is finished, a torn one dropped with its new files.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/kernel/machine.h"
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
    journal << "kade-journal 1\nR " << Field(newFile) << " " << Field(c.target) << "\nD "
            << Field("C/G.TXT") << "\n"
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
