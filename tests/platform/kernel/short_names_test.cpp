#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <vector>

#include "platform/kernel/doscalls.h"
#include "platform/kernel/kernel_test_support.h"
#include "platform/kernel/machine.h"
#include "platform/kernel/short_names.h"
#include "platform/kernel/transaction.h"
#include "support/temp_machine.h"

namespace {

using namespace kerneltest;
namespace fs = std::filesystem;

TEST(ShortNames, WhatFatHolds) {
  struct Case {
    const char* name;
    bool shortName;
  };
  const Case cases[] = {
      {"CONFIG.SYS", true},
      {"config.sys", true},
      {"QELSTART.CMD", true},
      {"RESOLV", true},
      {"A", true},
      {"~K00ABC~.X7Q", true},
      {"A$B_C-D.{}~", true},
      {"\x82T.TXT", true},
      {"QELCONFGX.INI", false},
      {"SETUP.CMDX", false},
      {".KEEP", false},
      {"A.", false},
      {"A.B.C", false},
      {"MY FILE.TXT", false},
      {"A+B.TXT", false},
      {"", false},
      {".F.TXT.kade-12-abcdef", false},
  };
  for (const Case& c : cases) EXPECT_EQ(kernel::IsShortName(c.name), c.shortName) << c.name;
}

TEST(ShortNames, NewFileNamesCarryTheirProcess) {
  for (pid_t pid : {1, 35, 36, 4194304}) {
    const std::string name = kernel::ShortNewFileName(pid, "7QZ");
    EXPECT_TRUE(kernel::IsShortName(name)) << name;
    EXPECT_EQ(kernel::ShortNewFileOwner(name), pid) << name;
  }
  // The guest's driver may show the name in lower case.
  EXPECT_EQ(kernel::ShortNewFileOwner("~k0000z~.7qz"), 35);
  for (const char* other : {"~K0000Z~.7Q", "~X0000Z~.7QZ", "~K00-0Z~.7QZ", "CONFIG.SYS"})
    EXPECT_EQ(kernel::ShortNewFileOwner(other), 0) << other;
}

class FatDrive : public ::testing::Test {
 protected:
  FatDrive() : machine("boot = \"C\"\n[drives]\nC = { partition = 1, format = \"fat\" }\nD = \"fixed\"\n") {
    machine.File("C:\\F.TXT", "old").Dir("D:\\");
    machine.Mount();
  }
  std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    return names;
  }
  kadetest::TempMachine machine;
};

// A name FAT cannot hold is refused with the legacy system's error, and
// nothing is made; another drive keeps long names.
TEST_F(FatDrive, ALongNameIsRefused) {
  for (const char* name : {"C:\\LONGNAME.TEXT", "C:\\NEWDIR.LONG\\A.TXT"}) {
    Opened file = Open(name, kCreateNew, OPEN_ACCESS_WRITEONLY | OPEN_SHARE_DENYWRITE);
    EXPECT_EQ(file.rc, ERROR_FILENAME_EXCED_RANGE) << name;
  }
  EXPECT_EQ(Names(machine.root() / "C"), std::vector<std::string>{"F.TXT"});
  Opened longOnD = Open("D:\\LONGNAME.TEXT", kCreateNew, OPEN_ACCESS_WRITEONLY | OPEN_SHARE_DENYWRITE);
  EXPECT_EQ(longOnD.rc, NO_ERROR);
  DosClose(longOnD.handle);
}

// The guest's driver shows FAT's names in lower case; a change is told as
// FAT keeps the name, in upper case, as on a machine folder. Another drive
// keeps its names as they are.
TEST_F(FatDrive, AChangeIsToldByItsNameInUpperCase) {
  fs::create_directories(machine.root() / "C/vorn/bin");
  { std::ofstream(machine.root() / "C/vorn/bin/qelconfg.ini") << "old"; }
  { std::ofstream(machine.root() / "D/lower.txt") << "old"; }
  kernel::BeginTransaction({});
  for (const char* name : {"C:\\VORN\\BIN\\QELCONFG.INI", "D:\\LOWER.TXT"}) {
    Opened file = Open(name, kOpenExisting, OPEN_ACCESS_READWRITE | OPEN_SHARE_DENYWRITE);
    ASSERT_EQ(file.rc, NO_ERROR) << name;
    EXPECT_EQ(Write(file.handle, "new"), NO_ERROR);
    DosClose(file.handle);
  }
  const kernel::TransactionEnd end = kernel::EndTransaction();
  ASSERT_EQ(end.error, "");
  ASSERT_EQ(end.changes.files.size(), 2u);
  EXPECT_EQ(end.changes.files[0].dosPath, "C:\\VORN\\BIN\\QELCONFG.INI");
  EXPECT_EQ(end.changes.files[1].dosPath, "D:\\lower.txt");
}

// The new file of a rewrite is an 8.3 name too, and one that a process left
// behind when it died is taken away at the next mount.
TEST_F(FatDrive, TheNewFileOfARewriteIsShortAndSweptWhenLeft) {
  pid_t child = ::fork();
  if (child == 0) {
    kernel::BeginTransaction({});
    Opened file = Open("C:\\F.TXT", kOpenExisting, OPEN_ACCESS_READWRITE | OPEN_SHARE_DENYWRITE);
    if (file.rc != NO_ERROR || Write(file.handle, "new") != NO_ERROR) ::_exit(10);
    for (const std::string& name : Names(machine.root() / "C"))
      if (!kernel::IsShortName(name)) ::_exit(11);
    ::_exit(Names(machine.root() / "C").size() == 2 ? 0 : 12);  // dies with its new file there
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
  machine.Mount();
  EXPECT_EQ(Names(machine.root() / "C"), std::vector<std::string>{"F.TXT"});
  EXPECT_EQ(machine.Read("C:\\F.TXT"), "old");
}

// A commit that a crash cut off between its renames is finished at the next
// mount on a FAT drive too, where the new file's name names no target.
TEST_F(FatDrive, ACommitCutOffIsFinishedWithItsShortNewFiles) {
  kernel::UnmountMachine();
  pid_t ended = ::fork();
  if (ended == 0) ::_exit(0);
  ::waitpid(ended, nullptr, 0);
  const std::string newFile = "C/" + kernel::ShortNewFileName(ended, "ABC");
  kadetest::WriteBytes(machine.root() / newFile, "new");
  auto field = [](const std::string& text) { return std::to_string(text.size()) + ":" + text; };
  kadetest::WriteBytes(machine.root() / ".kade" / "journal",
                       "kade-journal 1\nR " + field(newFile) + " " + field("C/F.TXT") + "\nend\n");
  machine.Mount();
  EXPECT_EQ(machine.Read("C:\\F.TXT"), "new");
  EXPECT_EQ(Names(machine.root() / "C"), std::vector<std::string>{"F.TXT"});
}

}  // namespace
