// Faults that the fuzz targets found, each kept as the case that showed it.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/kernel/doscalls.h"
#include "platform/kernel/fault_injection.h"
#include "platform/kernel/machine.h"
#include "support/temp_machine.h"
#include "sysfiles/host_name.h"
#include "sysfiles/resolver.h"
#include "sysfiles/text_file.h"

namespace {

using namespace std::string_literals;

// A zero byte ends the editor's text, so a file holding one before its last
// line end was saved cut at that byte: CONFIG.SYS lost every line after it.
// Such a file is now not taken for editing, and stays as it is.
TEST(Findings, AFileWithAZeroByteInsideIsNotEditedAndKeepsItsBytes) {
  struct Case {
    const char* name;
    std::string content;
    USHORT load;  // LoadTextFile's result
  };
  const Case cases[] = {
      {"zero inside a line", "SET A=1\r\nSET B\0=2\r\nSET HOSTNAME=old\r\n"s, ERROR_READ_FAULT},
      {"zero as a line of its own", "SET A=1\r\n\0\r\nSET HOSTNAME=old\r\n"s, ERROR_READ_FAULT},
      {"zero only at the end, among the trailing bytes", "SET HOSTNAME=old\r\n\0\0"s, NO_ERROR},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kadetest::TempMachine machine;
    machine.File("C:\\CONFIG.SYS", c.content).File("C:\\VORN\\ETC\\RESOLV", c.content);
    machine.Mount();

    TextFile file;
    EXPECT_EQ(LoadTextFile("C:\\CONFIG.SYS", OPEN_ACCESS_READWRITE | OPEN_SHARE_DENYREADWRITE, 0, &file), c.load);
    ReleaseTextFile(&file);

    HostName name;
    bool loaded = false;
    ReadHostName("C:", &name, &file, &loaded);
    EXPECT_EQ(loaded, c.load == NO_ERROR);
    if (loaded) {
      EXPECT_EQ(name.view(), "old");
      name.assign("new");
      WriteHostName(name, &file);
    }

    ResolverSettings settings;
    EXPECT_EQ(ReadResolver("C:\\VORN", &settings, &file, &loaded), c.load);
    if (loaded) WriteResolver(settings, &file);

    if (c.load != NO_ERROR) {
      EXPECT_EQ(machine.Read("C:\\CONFIG.SYS"), c.content);
      EXPECT_EQ(machine.Read("C:\\VORN\\ETC\\RESOLV"), c.content);
    } else {
      EXPECT_EQ(machine.Read("C:\\CONFIG.SYS"), "SET HOSTNAME=new\r\n\x1A");
    }
  }
}

// A load with create asked for a file that was there after all (its
// existence probe had failed) replaced it: STARTUP.CMD was emptied.
TEST(Findings, ALoadThatMayCreateNeverEmptiesAFileThatExists) {
  kadetest::TempMachine machine;
  machine.File("C:\\STARTUP.CMD", "@ECHO OFF\r\nEXIT\r\n");
  machine.Mount();
  TextFile file;
  EXPECT_EQ(LoadTextFile("C:\\STARTUP.CMD", OPEN_ACCESS_READWRITE | OPEN_SHARE_DENYREADWRITE, 1, &file),
            ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(file.text, nullptr);
  EXPECT_EQ(machine.Read("C:\\STARTUP.CMD"), "@ECHO OFF\r\nEXIT\r\n");
}

// A file that DosOpen created stayed behind empty when its content never
// arrived: a write that failed, or a crash before the close, left an empty
// PROTOCOL.INI where there had been none.
TEST(Findings, ACreatedFileThatIsNeverFilledIsGoneAgain) {
  constexpr USHORT kCreate = OPEN_ACTION_CREATE_IF_NEW | OPEN_ACTION_FAIL_IF_EXISTS;
  constexpr USHORT kWrite = OPEN_ACCESS_WRITEONLY | OPEN_SHARE_DENYWRITE;
  const char text[] = "[PROT_MAN]\r\n";
  for (bool crash : {false, true}) {
    SCOPED_TRACE(crash ? "crash before the close" : "failed write");
    kadetest::TempMachine machine;
    machine.Dir("C:\\KADE");
    machine.Mount();
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      HFILE handle = 0;
      USHORT action = 0;
      USHORT written = 0;
      if (DosOpen("C:\\KADE\\PROTOCOL.INI", &handle, &action, 0, FILE_NORMAL, kCreate, kWrite, 0) != 0) _exit(1);
      if (crash) kernel::faults::CrashAtCall(2);  // the close
      else
        kernel::faults::FailCall(1, ERROR_DISK_FULL);
      DosWrite(handle, text, sizeof text - 1, &written);
      _exit(DosClose(handle) == ERROR_DISK_FULL ? 0 : 2);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), crash ? 137 : 0);
    machine.Mount();  // as the next run does
    EXPECT_FALSE(machine.Exists("C:\\KADE\\PROTOCOL.INI"));
    kernel::UnmountMachine();
  }
}

// A text file that the load created stayed behind empty when the load or
// the save failed without a write: a new STARTUP.CMD or resolver file that
// never got its line.
TEST(Findings, ATextFileTheLoadCreatedGoesWhenTheLoadOrTheSaveFails) {
  constexpr USHORT kMode = OPEN_ACCESS_READWRITE | OPEN_SHARE_DENYREADWRITE;
  struct Case {
    const char* name;
    unsigned long failedCall;  // counted from the load's open
    bool failsInSave;
  };
  const Case cases[] = {{"the read of the load", 2, false}, {"the pointer move of the save", 3, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kadetest::TempMachine machine;
    machine.Dir("C:\\VORN\\ETC");
    machine.Mount();
    kernel::faults::Reset();
    kernel::faults::FailCall(c.failedCall, ERROR_WRITE_FAULT);
    TextFile file;
    USHORT load = LoadTextFile("C:\\VORN\\ETC\\RESOLV", kMode, 1, &file);
    EXPECT_EQ(load == NO_ERROR, c.failsInSave);
    if (load == NO_ERROR) {
      AppendLine(&file, "domain example.com");
      EXPECT_NE(SaveTextFile(&file), NO_ERROR);
    }
    kernel::faults::Reset();
    EXPECT_FALSE(machine.Exists("C:\\VORN\\ETC\\RESOLV"));
  }
}

// A resolver file with nothing left to hold was cut to nothing, closed and
// then deleted: a delete that failed, or a crash before it, left it empty.
// Nor may the empty file that the read creates outlive a crash just before
// its delete. At every call, failed or crashed: the file holds what it
// held, or is gone.
TEST(Findings, TheResolverFileIsNeverLeftEmpty) {
  struct Case {
    const char* name;
    const char* before;  // nullptr: no file
    bool crash;
  };
  const Case cases[] = {{"domain cleared, failures", "domain old.example\r\n", false},
                        {"domain cleared, crashes", "domain old.example\r\n", true},
                        {"no file, cancelled, crashes", nullptr, true}};
  for (const Case& c : cases) {
    for (unsigned long call = 1; call <= 8; ++call) {
      SCOPED_TRACE(std::string(c.name) + " at call " + std::to_string(call));
      kadetest::TempMachine machine;
      machine.Dir("C:\\VORN\\ETC");
      if (c.before) machine.File("C:\\VORN\\ETC\\RESOLV", c.before);
      machine.Mount();
      pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        kernel::faults::Reset();
        if (c.crash) kernel::faults::CrashAtCall(call);
        else
          kernel::faults::FailCall(call, ERROR_ACCESS_DENIED);
        ResolverSettings settings;
        TextFile file;
        bool loaded = false;
        ReadResolver("C:\\VORN", &settings, &file, &loaded);
        if (loaded) WriteResolver(ResolverSettings{}, &file);
        _exit(0);
      }
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      machine.Mount();  // as the next run does
      if (machine.Exists("C:\\VORN\\ETC\\RESOLV")) {
        ASSERT_NE(c.before, nullptr);
        EXPECT_EQ(machine.Read("C:\\VORN\\ETC\\RESOLV"), c.before);
      }
      kernel::UnmountMachine();
    }
  }
}

}  // namespace
