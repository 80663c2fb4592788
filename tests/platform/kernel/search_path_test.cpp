/*
 * Checks how DosSearchPath finds a file along a list of folders. The list comes from the machine
 * description's path, read as the variable PATH, or straight from the caller. The first test
 * varies the list, the second the buffer size and the search flags.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/kernel/doscalls.h"
#include "platform/kernel/machine.h"
#include "support/temp_machine.h"

namespace {

TEST(SearchPath, FindsTheFileAlongTheMachinePath) {
  struct Case {
    const char* path;  // machine.toml path
    USHORT rc;
    const char* found;
  };
  // Empty entries, unknown drives and entries that name a file are passed over. An entry without a
  // drive or a leading backslash counts from the root of C, and a closing backslash is not
  // doubled. The result joins the entry's spelling with the name asked for, so the host's
  // tn3270.exe is reported as TN3270.EXE.
  const Case cases[] = {
      {"C:\\OS2;c:\\TcpIp\\bin;C:\\OTHER", NO_ERROR, "c:\\TcpIp\\bin\\TN3270.EXE"},
      {"C:\\OS2;;D:\\", NO_ERROR, "D:\\TN3270.EXE"},
      {"C:\\OS2;\\TCPIP\\BIN\\", NO_ERROR, "C:\\TCPIP\\BIN\\TN3270.EXE"},
      {"C:\\OS2;TCPIP\\BIN", NO_ERROR, "C:\\TCPIP\\BIN\\TN3270.EXE"},
      {"C:\\OS2;Q:\\TCPIP;C:\\TCPIP\\BIN;D:\\", NO_ERROR, "C:\\TCPIP\\BIN\\TN3270.EXE"},
      {"C:\\OS2;C:\\TCPIP", ERROR_FILE_NOT_FOUND, ""},
      {"C:\\OS2;C:\\TCPIP\\BIN\\TN3270.EXE", ERROR_FILE_NOT_FOUND, ""},
      {"", ERROR_FILE_NOT_FOUND, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // Single quotes keep TOML from reading the backslashes as escapes.
    kadetest::TempMachine machine(std::string("boot = \"C\"\npath = '") + c.path + "'\n");
    machine.File("C:\\TCPIP\\BIN\\tn3270.exe", "").File("D:\\TN3270.EXE", "").Dir("C:\\OS2");
    machine.Mount();
    char found[128] = "unchanged";
    EXPECT_EQ(DosSearchPath(SEARCH_ENVIRONMENT, "PATH", "TN3270.EXE", found, sizeof found), c.rc);
    if (c.rc == NO_ERROR) {
      EXPECT_STREQ(found, c.found);
    }
  }
}

TEST(SearchPath, ResultBufferAndOtherSources) {
  kadetest::TempMachine machine("boot = \"C\"\npath = 'C:\\BIN'\n");
  machine.File("C:\\BIN\\A.EXE", "").File("C:\\A.EXE", "");
  machine.Mount();
  char found[128];
  // "C:\BIN\A.EXE" and its zero need 13 bytes.
  EXPECT_EQ(DosSearchPath(SEARCH_ENVIRONMENT, "PATH", "A.EXE", found, 12), ERROR_BUFFER_OVERFLOW);
  EXPECT_EQ(DosSearchPath(SEARCH_ENVIRONMENT, "PATH", "A.EXE", found, 13), NO_ERROR);
  EXPECT_STREQ(found, "C:\\BIN\\A.EXE");
  EXPECT_EQ(DosSearchPath(SEARCH_ENVIRONMENT, "NOSUCHVAR", "A.EXE", found, sizeof found), 203);
  // With SEARCH_PATH the second argument is the list itself, not the name of a variable.
  EXPECT_EQ(DosSearchPath(SEARCH_PATH, "C:\\NONE;C:\\BIN", "a.exe", found, sizeof found), NO_ERROR);
  EXPECT_STREQ(found, "C:\\BIN\\a.exe");
  // The current directory, here the root of C, is searched before the list, so C:\A.EXE wins over
  // the one in C:\BIN.
  EXPECT_EQ(DosSearchPath(SEARCH_CUR_DIRECTORY | SEARCH_ENVIRONMENT, "PATH", "A.EXE", found, sizeof found), NO_ERROR);
  EXPECT_STREQ(found, "C:\\A.EXE");
  EXPECT_EQ(kernel::MachineEnvironment("PATH"), std::optional<std::string>("C:\\BIN"));
  // Only the machine's own variables count: HOME is unknown here even if the host sets it.
  EXPECT_EQ(kernel::MachineEnvironment("HOME"), std::nullopt);
}

}  // namespace
