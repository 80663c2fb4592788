#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "entry/run_state.h"
#include "startup/startup_files.h"
#include "sysfiles/local_machine.h"

namespace {

void WriteTool(const LocalMachine& machine, int exitCode) {
  machine.Write("C/KADE/FENUOBJ.EXE", "#!/bin/sh\nexit " + std::to_string(exitCode) + "\n");
  std::filesystem::permissions(machine.Host("C/KADE/FENUOBJ.EXE"),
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
    LocalMachine machine;
    machine.Write("C/KADE/KADE.ICO", "icon");
    machine.MakeDirectory("C/VORN/BIN");
    if (c.exitCode >= 0) WriteTool(machine, c.exitCode);
    ::Run().ProductDrive = "C:";
    EXPECT_EQ(RunObjectTool("C:\\KADE"), c.result);
    EXPECT_EQ(machine.Exists("C/VORN/BIN/QELSTART.ICO"), c.iconCopied);
  }
}

TEST(ObjectTool, IconCopyReplacesAndReports) {
  LocalMachine machine;
  machine.MakeDirectory("C/VORN/BIN");
  EXPECT_EQ(CopyStartupIcon("C:", "C:\\KADE"), 0);
  machine.Write("C/KADE/KADE.ICO", "new icon");
  machine.Write("C/VORN/BIN/QELSTART.ICO", "old");
  EXPECT_EQ(CopyStartupIcon("C:", "C:\\KADE"), 1);
  EXPECT_EQ(machine.Read("C/VORN/BIN/QELSTART.ICO"), "new icon");
}

}  // namespace
