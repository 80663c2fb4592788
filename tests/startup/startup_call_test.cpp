/*
 * Checks how the call of QELSTART.CMD gets into C:\STARTUP.CMD. Each case gives the file before
 * and the exact bytes after, covering a new file, a call that is already there, one to be
 * replaced, and the choice of the line that the call goes before. The last test makes the file
 * impossible to read whole, by a lock and then by its length, and expects it untouched.
 */
#include <string>

#include <gtest/gtest.h>

#include "platform/kernel/doscalls.h"
#include "startup/startup_files.h"
#include "sysfiles/file_test_machine.h"

namespace {

struct StartupCase {
  const char* name;
  const char* before;  // nullptr: no STARTUP.CMD
  const char* productDrive;
  bool withProduct;  // D: \TCPIP\BIN given
  // Exact bytes. A file that was written ends in Ctrl-Z even if it had none before, so the one
  // expected text without it belongs to the case where nothing is written. A product call that
  // gets commented out is also written anew in upper case, not just given a REM in front.
  const char* after;
};

TEST(StartupCall, Cases) {
  const StartupCase cases[] = {
      {"no file: created with the call alone", nullptr, "C:", false, "CALL C:\\VORN\\BIN\\QELSTART.CMD\r\n\x1A"},
      {"a commented call counts: nothing is written", "REM call c:\\vorn\\bin\\qelstart.cmd\r\n\r\n  ", "C:", false,
       "REM call c:\\vorn\\bin\\qelstart.cmd\r\n\r\n  "},
      {"a call on another drive is replaced", "@ECHO OFF\r\nCALL D:\\VORN\\BIN\\QELSTART.CMD\r\nEXIT\r\n", "C:", false,
       "@ECHO OFF\r\nCALL C:\\VORN\\BIN\\QELSTART.CMD\r\nEXIT\r\n\x1A"},
      {"the product's start-up call is commented out and followed",
       "@ECHO OFF\r\ncall d:\\tcpip\\bin\\tcpstart.cmd\r\nEXIT\r\n", "C:", true,
       "@ECHO OFF\r\nREM CALL D:\\TCPIP\\BIN\\TCPSTART.CMD\r\nCALL C:\\VORN\\BIN\\QELSTART.CMD\r\n"
       "EXIT\r\n\x1A"},
      {"product call already commented: before the NetBIOS start line",
       "REM CALL D:\\TCPIP\\BIN\\TCPSTART.CMD\r\nSTART \"NetBIOS/TCP\" C:\\ZEKCOM\\PROTOCOL\\NBTCP.EXE\r\n"
       "EXIT\r\n",
       "C:", true,
       "REM CALL D:\\TCPIP\\BIN\\TCPSTART.CMD\r\nCALL C:\\VORN\\BIN\\QELSTART.CMD\r\n"
       "START \"NetBIOS/TCP\" C:\\ZEKCOM\\PROTOCOL\\NBTCP.EXE\r\nEXIT\r\n\x1A"},
      {"without product information its call is left alone", "CALL D:\\TCPIP\\BIN\\TCPSTART.CMD\r\nexit\r\n",
       "C:", false, "CALL D:\\TCPIP\\BIN\\TCPSTART.CMD\r\nCALL C:\\VORN\\BIN\\QELSTART.CMD\r\nexit\r\n\x1A"},
      {"EXIT inside a longer word counts", "@ECHO OFF\r\nCALL NEXITY.CMD\r\nEXIT\r\n", "C:", false,
       "@ECHO OFF\r\nCALL C:\\VORN\\BIN\\QELSTART.CMD\r\nCALL NEXITY.CMD\r\nEXIT\r\n\x1A"},
      {"nothing to go before: appended", "@ECHO OFF\r\nDIR", "C:", true,
       "@ECHO OFF\r\nDIR\r\nCALL C:\\VORN\\BIN\\QELSTART.CMD\r\n\x1A"},
      {"the call goes in upper case", "@ECHO OFF\r\n", "c:", false,
       "@ECHO OFF\r\nCALL C:\\VORN\\BIN\\QELSTART.CMD\r\n\x1A"},
  };
  for (const StartupCase& c : cases) {
    SCOPED_TRACE(c.name);
    FileTestMachine machine;
    if (c.before) machine.File("C:\\STARTUP.CMD", c.before);
    // The two product arguments are given or left null together. The result is 0 even when nothing
    // had to be written, so only the file's content tells the cases apart.
    EXPECT_EQ(AddStartupCall(c.productDrive, c.withProduct ? "D:" : nullptr, c.withProduct ? "\\TCPIP\\BIN" : nullptr),
              0);
    EXPECT_EQ(machine.Read("C:\\STARTUP.CMD"), c.after);
  }
}

}  // namespace

namespace {

// Opens an existing file and denies others reading and writing, so that a further DosOpen of it
// fails until the handle is closed. The caller owns the handle and must close it; a missing file
// is not created but fails the test.
HFILE HoldOpen(const char* path) {
  HFILE handle = 0;
  USHORT action = 0;
  EXPECT_EQ(DosOpen(path, &handle, &action, 0, FILE_NORMAL, OPEN_ACTION_OPEN_IF_EXISTS,
                    OPEN_ACCESS_READWRITE | OPEN_SHARE_DENYREADWRITE, 0),
            0);
  return handle;
}

// Files that cannot be had whole are left exactly as they are.
TEST(StartupCall, LockedOrTooLongFilesAreLeftAlone) {
  FileTestMachine machine;
  machine.File("C:\\STARTUP.CMD", "@ECHO OFF\r\n");
  HFILE startup = HoldOpen("C:\\STARTUP.CMD");
  AddStartupCall("C:", nullptr, nullptr);
  // The lock must go before the file is read back and then replaced by the long text.
  DosClose(startup);
  EXPECT_EQ(machine.Read("C:\\STARTUP.CMD"), "@ECHO OFF\r\n");

  // 61440 bytes already count as too long. The text holds neither a call nor an EXIT line, so if
  // the file were accepted the call would be appended and the comparison would fail.
  std::string tooLong(61440, 'x');
  machine.File("C:\\STARTUP.CMD", tooLong);
  AddStartupCall("C:", nullptr, nullptr);
  EXPECT_EQ(machine.Read("C:\\STARTUP.CMD"), tooLong);
}

}  // namespace
