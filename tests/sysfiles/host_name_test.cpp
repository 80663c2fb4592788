/*
 * Tests reading the host name from C:\CONFIG.SYS and writing it back. Each case mounts a fresh
 * temporary machine and calls ReadHostName, which fills a HostName and leaves the file loaded in a
 * TextFile. From there the text is released, saved as it was loaded, or handed to WriteHostName
 * with a new name, and the bytes on the machine are compared with a fixture. One test forks a
 * child to show that the file stays locked between the read and the write.
 */
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "platform/kernel/doscalls.h"
#include "sysfiles/file_test_machine.h"
#include "sysfiles/host_name.h"

namespace {

struct ReadCase {
  const char* name;
  std::string config;
  // The return value of ReadHostName. It is separate from loaded: a file without a host name gives
  // 0 but still counts as loaded.
  USHORT found;
  std::string hostName;
};

TEST(HostName, Read) {
  const ReadCase cases[] = {
      {"plain", "A=1\r\nSET HOSTNAME=alpha\r\n", 1, "alpha"},
      {"blanks around the equals sign", "SET HOSTNAME = = alpha\r\n", 1, "alpha"},
      {"trailing blanks kept", "SET HOSTNAME=alpha  \r\nB=2\r\n", 1, "alpha  "},
      {"longer word decides", "SET MYHOSTNAMES=one\r\nSET HOSTNAME=two\r\n", 1, "one"},
      {"first line holds the word but no equals sign", "REM hostname was gamma\r\nSET HOSTNAME=alpha\r\n", 0, ""},
      {"no such line", "A=1\r\n", 0, ""},
      {"value cut to 63", "SET HOSTNAME=" + std::string(70, 'h') + "\r\n", 1, std::string(63, 'h')},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.name);
    FileTestMachine machine;
    machine.File("C:\\CONFIG.SYS", c.config);
    HostName name;
    // Rows with found 0 expect an empty name, so the read has to clear what was there before.
    name = "stale";
    TextFile file;
    bool loaded = false;
    EXPECT_EQ(ReadHostName("C:", &name, &file, &loaded), c.found);
    EXPECT_TRUE(loaded);
    EXPECT_EQ(name.str(), c.hostName);
    ReleaseTextFile(&file);
  }
}

TEST(HostName, MissingConfigIsNotLoaded) {
  FileTestMachine machine;
  HostName name;
  TextFile file;
  // Starts as true so that the test sees the read reset it.
  bool loaded = true;
  EXPECT_EQ(ReadHostName("C:", &name, &file, &loaded), 0);
  EXPECT_FALSE(loaded);
  EXPECT_FALSE(machine.Exists("C:\\CONFIG.SYS"));
}

struct WriteCase {
  const char* name;
  const char* input;     // fixture
  const char* hostName;  // written
  const char* expected;  // fixture
};

TEST(HostName, Write) {
  const WriteCase cases[] = {
      {"replaced, and the last line", "config.sys", "beta", "config_beta.sys"},
      {"empty name removes the line only", "config.sys", "", "config_no_name.sys"},
      {"the first line holding the word goes, a later one stays", "config_rem.sys", "beta", "config_rem_beta.sys"},
  };
  for (const WriteCase& c : cases) {
    SCOPED_TRACE(c.name);
    FileTestMachine machine;
    machine.File("C:\\CONFIG.SYS", Fixture(c.input));
    HostName name;
    TextFile file;
    bool loaded = false;
    ReadHostName("C:", &name, &file, &loaded);
    ASSERT_TRUE(loaded);
    HostName written;
    written = c.hostName;
    EXPECT_EQ(WriteHostName(written, &file), 0);
    EXPECT_EQ(machine.Read("C:\\CONFIG.SYS"), Fixture(c.expected));
  }
}

TEST(HostName, CancelWritesTheTextAsLoaded) {
  FileTestMachine machine;
  machine.File("C:\\CONFIG.SYS", Fixture("config.sys"));
  HostName name;
  TextFile file;
  bool loaded = false;
  ASSERT_EQ(ReadHostName("C:", &name, &file, &loaded), 1);
  EXPECT_EQ(name.str(), "alpha");
  // Saving normalises the end of the text even without an edit, hence a fixture of its own instead
  // of the input file.
  SaveTextFile(&file);
  EXPECT_EQ(machine.Read("C:\\CONFIG.SYS"), Fixture("config_cancel.sys"));
}

TEST(HostName, ConfigIsKeptFromOtherProcessesWhileLoaded) {
  FileTestMachine machine;
  machine.File("C:\\CONFIG.SYS", Fixture("config.sys"));
  HostName name;
  TextFile file;
  bool loaded = false;
  ReadHostName("C:", &name, &file, &loaded);
  ASSERT_TRUE(loaded);

  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    HFILE handle = 0;
    USHORT action = 0;
    // The child asks for read access and denies nothing, so a refusal can only come from the share
    // mode the parent holds.
    USHORT rc = DosOpen("C:\\CONFIG.SYS", &handle, &action, 0, FILE_NORMAL, OPEN_ACTION_OPEN_IF_EXISTS,
                        OPEN_ACCESS_READONLY | OPEN_SHARE_DENYNONE, 0);
    // _exit skips destructors and gtest's exit work in the child; the machine folder still belongs
    // to the parent.
    _exit(rc);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), ERROR_SHARING_VIOLATION);

  HostName beta;
  beta = "beta";
  WriteHostName(beta, &file);
  EXPECT_EQ(machine.Read("C:\\CONFIG.SYS"), Fixture("config_beta.sys"));
}

}  // namespace
