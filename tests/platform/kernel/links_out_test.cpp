// A folder of a drive that is a link out of the machine leads nowhere: what
// lies behind it is neither read, written, copied over nor deleted. Where
// the system has no openat2 (an old kernel, or a tool that runs the process
// and does not know the call) the file services walk each path one
// component at a time and follow no link at all; the file services' tests
// run again so.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/kernel/doscalls.h"
#include "platform/kernel/kernel_test_support.h"
#include "support/sample_workspace.h"
#include "support/temp_machine.h"

namespace {

namespace fs = std::filesystem;
using namespace kerneltest;

TEST(LinksOut, WhatLiesBehindALinkOutOfTheDriveIsNeverTouched) {
  // The decoy: a folder of the test's own outside the machine.
  kadetest::Workspace workspace;
  const fs::path decoy = workspace.File("decoy");
  kadetest::WriteBytes(decoy / "SECRET.TXT", "precious");
  kadetest::TempMachine machine;
  machine.File("C:\\A.TXT", "A").Dir("C:\\VORN");
  fs::create_directory_symlink(decoy, machine.HostPath("C:\\VORN\\OUT"));
  machine.Mount();

  struct Case {
    const char* name;
    USHORT flags;
    USHORT mode;
  };
  const Case opens[] = {
      {"C:\\VORN\\OUT\\SECRET.TXT", kOpenExisting, OPEN_ACCESS_READONLY | OPEN_SHARE_DENYNONE},
      {"C:\\vorn\\out\\secret.txt", kOpenExisting, OPEN_ACCESS_READONLY | OPEN_SHARE_DENYNONE},
      {"C:\\VORN\\OUT\\SECRET.TXT", OPEN_ACTION_REPLACE_IF_EXISTS | OPEN_ACTION_FAIL_IF_NEW,
       OPEN_ACCESS_WRITEONLY | OPEN_SHARE_DENYWRITE},
      {"C:\\VORN\\OUT\\NEW.TXT", kCreateNew, OPEN_ACCESS_WRITEONLY | OPEN_SHARE_DENYWRITE},
  };
  for (const Case& c : opens) {
    SCOPED_TRACE(c.name);
    Opened opened = Open(c.name, c.flags, c.mode);
    if (opened.rc == NO_ERROR) {
      Write(opened.handle, "planted");
      DosClose(opened.handle);
    }
    EXPECT_EQ(opened.rc, ERROR_PATH_NOT_FOUND);
  }
  EXPECT_NE(DosDelete("C:\\VORN\\OUT\\SECRET.TXT", 0), NO_ERROR);
  EXPECT_NE(DosCopy("C:\\A.TXT", "C:\\VORN\\OUT\\SECRET.TXT", DCPY_EXISTING, 0), NO_ERROR);
  EXPECT_NE(DosCopy("C:\\VORN\\OUT\\SECRET.TXT", "C:\\COPY.TXT", 0, 0), NO_ERROR);

  EXPECT_EQ(kadetest::ReadFile(decoy / "SECRET.TXT"), "precious");
  EXPECT_FALSE(fs::exists(decoy / "NEW.TXT"));
  EXPECT_EQ(std::distance(fs::directory_iterator(decoy), fs::directory_iterator()), 1);
  EXPECT_FALSE(machine.Exists("C:\\COPY.TXT"));
}

// The suites of the file services and of this file, run again in a process
// of their own in which every openat2 fails as on a system without it.
TEST(WithoutOpenat2, TheFileServicesHoldAsWithIt) {
  if (std::system("strace -V >/dev/null 2>&1") != 0) GTEST_SKIP() << "strace is not installed";
  char self[4096];
  const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
  ASSERT_GT(length, 0);
  const std::string program(self, static_cast<std::size_t>(length));
  kadetest::Workspace workspace;
  const fs::path log = workspace.File("strace.log");
  // Resolve's own answers for links differ there (a link is a name that
  // leads nowhere, not a path that leaves), which LinksOut checks by what
  // is touched instead.
  const std::string filter =
      "FileOpen.*:ShareModes.*:ReplaceStep.*:Transaction.*:Journals/*:LinksOut.*:"
      "PathResolution.MapsMachinePathsToHostFiles:PathResolution.PathInformation";
  // LeakSanitizer cannot run under ptrace; a sanitizer build checks leaks in
  // the parent's own run of these suites.
  const std::string command = "ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\" strace -f -o '" + log.string() +
                              "' -e trace=openat2 -e inject=openat2:error=ENOSYS '" + program +
                              "' --gtest_filter='" + filter + "' > '" + log.string() + ".out' 2>&1";
  const int status = std::system(command.c_str());
  const std::string trace = kadetest::ReadFile(log);
  const std::string output = kadetest::ReadFile(log.string() + ".out");
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << output;
  EXPECT_NE(trace.find("ENOSYS (Function not implemented) (INJECTED)"), std::string::npos) << trace;
  EXPECT_EQ(output.find("[  FAILED  ]"), std::string::npos) << output;
  EXPECT_NE(output.find("[  PASSED  ]"), std::string::npos) << output;
}

}  // namespace
