/*
 * Runs the object tool as a real process on a temporary machine and checks the result together
 * with the icon copy that follows a success. The tool is a shell script written under the
 * program's name, so that each case can choose how it ends.
 */
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "startup/startup_files.h"
#include "sysfiles/file_test_machine.h"

namespace {

// Outside the 0 to 255 that a process can exit with, so it cannot be mistaken for an exit code.
constexpr int kKilled = -9;

void WriteTool(FileTestMachine& machine, int exitCode) {
  // $$ is the script's own shell, so the process ends by signal 9 and has no exit code.
  const std::string end = exitCode == kKilled ? "kill -9 $$" : "exit " + std::to_string(exitCode);
  machine.File("C:\\KADE\\FENUOBJ.EXE", "#!/bin/sh\n" + end + "\n");
  // The host can start the script only with the execute bit set.
  std::filesystem::permissions(machine.HostPath("C:\\KADE\\FENUOBJ.EXE"), std::filesystem::perms::owner_all);
}

struct ToolCase {
  const char* name;
  int exitCode;  // -1: no tool; kKilled: ends by a signal
  // 1 stands for exit code 0; another exit code comes back as it is, as 3 does, and 0 means that
  // no tool ran to a normal end.
  USHORT result;
  bool iconCopied;
};

TEST(ObjectTool, ResultAndIcon) {
  const ToolCase cases[] = {
      {"missing", -1, 0, false},
      {"succeeds", 0, 1, true},
      {"fails", 3, 3, false},
      // A tool that did not end normally made no object: the caller falls
      // back to the start-up call.
      {"killed", kKilled, 0, false},
  };
  for (const ToolCase& c : cases) {
    SCOPED_TRACE(c.name);
    FileTestMachine machine;
    machine.File("C:\\KADE\\KADE.ICO", "icon");
    machine.Dir("C:\\VORN\\BIN");
    if (c.exitCode != -1) WriteTool(machine, c.exitCode);
    EXPECT_EQ(RunObjectTool("C:\\KADE", "C:"), c.result);
    EXPECT_EQ(machine.Exists("C:\\VORN\\BIN\\QELSTART.ICO"), c.iconCopied);
  }
}

TEST(ObjectTool, IconCopyReplacesAndReports) {
  FileTestMachine machine;
  machine.Dir("C:\\VORN\\BIN");
  // There is no KADE.ICO yet, so nothing is copied and the result is 0; 1 reports a copy.
  EXPECT_EQ(CopyStartupIcon("C:", "C:\\KADE"), 0);
  machine.File("C:\\KADE\\KADE.ICO", "new icon");
  machine.File("C:\\VORN\\BIN\\QELSTART.ICO", "old");
  EXPECT_EQ(CopyStartupIcon("C:", "C:\\KADE"), 1);
  EXPECT_EQ(machine.Read("C:\\VORN\\BIN\\QELSTART.ICO"), "new icon");
}

}  // namespace
