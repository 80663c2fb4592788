/*
 * Checks running programs and loading modules by their DOS paths. Small shell scripts stand as
 * .EXE files, so a run has a real exit code and can leave a trace on the host. The module test
 * loads one file under two spellings and follows the handle back to the host file.
 */
#include <gtest/gtest.h>

#include "platform/kernel/doscalls.h"
#include "platform/kernel/machine.h"
#include "support/temp_machine.h"

namespace {

namespace fs = std::filesystem;

TEST(Programs, RunsTheMappedFileAndReportsItsExitCode) {
  kadetest::TempMachine machine;
  // The program proves where it ran by leaving a file in its working directory.
  machine.File("C:\\KADE\\FENUOBJ.EXE", "#!/bin/sh\ntouch ran-here\nexit 7\n");
  machine.File("C:\\KADE\\DATA.EXE", "#!/bin/sh\nexit 0\n");
  machine.File("C:\\KADE\\JUNK.EXE", "not a program");
  // The execute bit decides what is tried at all. DATA.EXE gets none and is refused although its
  // content would run; JUNK.EXE gets it and is refused for its content.
  fs::permissions(machine.HostPath("C:\\KADE\\FENUOBJ.EXE"), fs::perms::owner_all);
  fs::permissions(machine.HostPath("C:\\KADE\\JUNK.EXE"), fs::perms::owner_all);
  machine.Mount();

  struct Case {
    const char* program;
    USHORT rc;
    USHORT codeResult;
  };
  const Case cases[] = {
      {"c:\\kade\\fenuobj.exe", NO_ERROR, 7},
      {"C:\\KADE\\DATA.EXE", ERROR_BAD_EXE_FORMAT, 0},  // not executable
      {"C:\\KADE\\JUNK.EXE", ERROR_BAD_EXE_FORMAT, 0},
      {"C:\\KADE\\MISSING.EXE", ERROR_FILE_NOT_FOUND, 0},
      {"C:\\KADE", ERROR_ACCESS_DENIED, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    char failName[100] = {};
    // Filled with 99 so that the zero and the exit code expected below must have been written by
    // the call.
    RESULTCODES result{99, 99};
    EXPECT_EQ(DosExecPgm(failName, sizeof failName, EXEC_SYNC, nullptr, nullptr, &result, c.program), c.rc);
    if (c.rc == NO_ERROR) {
      EXPECT_EQ(result.codeTerminate, 0);
      EXPECT_EQ(result.codeResult, c.codeResult);
    } else {
      // On failure the buffer holds the program's name just as the caller gave it.
      EXPECT_STREQ(failName, c.program);
    }
  }
  // The script touched a name without a path, so finding it here shows that the program ran with
  // the machine's root as its working directory.
  EXPECT_TRUE(fs::exists(machine.root() / "ran-here"));
}

TEST(Programs, ModulesLeadBackToTheirFiles) {
  kadetest::TempMachine machine;
  machine.File("C:\\KADE\\DLL\\FENUMRES.DLL", "resources");
  machine.Mount();
  HMODULE module = 0;
  HMODULE again = 0;
  // Eight bytes hold seven characters and the closing zero, which is why the failing load below
  // leaves just "C:\KADE".
  char failName[8] = "x";
  ASSERT_EQ(DosLoadModule(failName, sizeof failName, "C:\\KADE\\DLL\\FENUMRES.DLL", &module), NO_ERROR);
  ASSERT_EQ(DosLoadModule(failName, sizeof failName, "c:\\kade\\dll\\fenumres.dll", &again), NO_ERROR);
  // Both spellings lead to one host file and so to one handle.
  EXPECT_EQ(module, again);
  EXPECT_EQ(kernel::ModuleFile(module), machine.HostPath("C:\\KADE\\DLL\\FENUMRES.DLL"));
  EXPECT_EQ(DosLoadModule(failName, sizeof failName, "C:\\KADE\\NONE.DLL", &again), ERROR_FILE_NOT_FOUND);
  EXPECT_STREQ(failName, "C:\\KADE");  // cut to the buffer
  // Handle 0 stands for no module and has no file.
  EXPECT_EQ(kernel::ModuleFile(0), std::nullopt);
}

}  // namespace
