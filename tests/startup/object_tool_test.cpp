#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "entry/run_state.h"
#include "startup/startup_files.h"
#include "sysfiles/file_test_machine.h"

namespace {

void WriteTool(FileTestMachine& machine, int exitCode) {
  machine.File("C:\\KADE\\FENUOBJ.EXE", "#!/bin/sh\nexit " + std::to_string(exitCode) + "\n");
  std::filesystem::permissions(machine.HostPath("C:\\KADE\\FENUOBJ.EXE"),
                               std::filesystem::perms::owner_all);
}

struct ToolCase {
  const char* name;
  int exitCode;  // -1: no tool
  USHORT result;
  bool iconCopied;
};

TEST(ObjectTool, ResultAndIcon) {
  const ToolCase cases[] = {
      {"missing", -1, 0, false},
      {"succeeds", 0, 1, true},
      {"fails", 3, 3, false},
  };
  for (const ToolCase& c : cases) {
    SCOPED_TRACE(c.name);
    FileTestMachine machine;
    machine.File("C:\\KADE\\KADE.ICO", "icon");
    machine.Dir("C:\\VORN\\BIN");
    if (c.exitCode >= 0) WriteTool(machine, c.exitCode);
    ::Run().ProductDrive = "C:";
    EXPECT_EQ(RunObjectTool("C:\\KADE"), c.result);
    EXPECT_EQ(machine.Exists("C:\\VORN\\BIN\\QELSTART.ICO"), c.iconCopied);
  }
}

TEST(ObjectTool, IconCopyReplacesAndReports) {
  FileTestMachine machine;
  machine.Dir("C:\\VORN\\BIN");
  EXPECT_EQ(CopyStartupIcon("C:", "C:\\KADE"), 0);
  machine.File("C:\\KADE\\KADE.ICO", "new icon");
  machine.File("C:\\VORN\\BIN\\QELSTART.ICO", "old");
  EXPECT_EQ(CopyStartupIcon("C:", "C:\\KADE"), 1);
  EXPECT_EQ(machine.Read("C:\\VORN\\BIN\\QELSTART.ICO"), "new icon");
}

}  // namespace
