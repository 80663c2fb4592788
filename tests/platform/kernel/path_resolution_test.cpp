/*
 * Checks how DOS paths are mapped to files of the host, and that no path leads out of the
 * machine's drive folders. The fixture builds a machine with two files, a second drive and three
 * symbolic links, then mounts it. The tests ask ResolveMachinePath for the host path, shown
 * relative to the machine's root, and DosQPathInfo for the error or the size and attributes a
 * program would see.
 */
#include <gtest/gtest.h>

#include <optional>

#include "platform/kernel/doscalls.h"
#include "platform/kernel/machine.h"
#include "support/temp_machine.h"

namespace {

namespace fs = std::filesystem;

class PathResolution : public ::testing::Test {
 protected:
  void SetUp() override {
    machine.File("C:\\CONFIG.SYS", "x").File("C:\\Vorn\\Bin\\QelConfg.ini", "x").Dir("D:\\");
    // The three links differ in where they end: outside the machine, in another drive folder, and
    // at the machine's root, which belongs to no drive. A relative target counts from the folder
    // that holds the link, so "../D" in C/ means the root's D/.
    fs::create_directory_symlink(fs::temp_directory_path(), machine.HostPath("C:\\out"));
    fs::create_directory_symlink("../D", machine.HostPath("C:\\toD"));
    fs::create_directory_symlink("..", machine.HostPath("C:\\up"));
    machine.Mount();
  }

  // Gives the host path below the machine's root, or nothing when the path is refused.
  // lexically_relative works on the text alone, so a link stays visible under its own name, as in
  // C/toD/X.
  std::optional<std::string> Relative(const char* dosPath) {
    std::optional<fs::path> host = kernel::ResolveMachinePath(dosPath);
    if (!host) return std::nullopt;
    return host->lexically_relative(machine.root()).generic_string();
  }

  kadetest::TempMachine machine;
};

TEST_F(PathResolution, MapsMachinePathsToHostFiles) {
  struct Case {
    const char* dosPath;
    const char* host;
  };
  // Parts that exist take the host's spelling, and parts that do not keep the caller's: VORN\BIN
  // becomes Vorn/Bin, while NEW.TXT stays. A path without a letter falls on C, and ".." at the top
  // of a drive stays there.
  const Case cases[] = {
      {"C:\\CONFIG.SYS", "C/CONFIG.SYS"},
      {"c:/config.sys", "C/CONFIG.SYS"},
      {"\\VORN\\BIN\\QELCONFG.INI", "C/Vorn/Bin/QelConfg.ini"},
      {"C:\\vorn/bin\\\\qelconfg.ini", "C/Vorn/Bin/QelConfg.ini"},
      {"C:\\VORN\\BIN\\NEW.TXT", "C/Vorn/Bin/NEW.TXT"},
      {"C:\\New\\Deeper\\x.txt", "C/New/Deeper/x.txt"},
      {"C:\\..\\..\\CONFIG.SYS", "C/CONFIG.SYS"},
      {"C:\\VORN\\..\\.\\CONFIG.SYS", "C/CONFIG.SYS"},
      {"D:\\", "D"},
      {"C:", "C"},
      {"C:\\TOD\\X", "C/toD/X"},  // a link to another drive stays inside the machine
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dosPath);
    EXPECT_EQ(Relative(c.dosPath), std::optional<std::string>(c.host));
  }
}

TEST_F(PathResolution, NothingLeadsOutOfTheDriveFolders) {
  struct Case {
    const char* dosPath;
    USHORT error;  // as DosQPathInfo reports it
  };
  const Case cases[] = {
      {"E:\\X", ERROR_INVALID_DRIVE},  // a drive without folder
      {"1:\\X", ERROR_INVALID_DRIVE},
      {"C:\\OUT\\X", ERROR_PATH_NOT_FOUND},  // a link out of the machine
      {"C:\\OUT", ERROR_PATH_NOT_FOUND},
      {"C:\\UP\\machine.toml", ERROR_PATH_NOT_FOUND},  // the machine, but no drive of it
      {"C:\\UP\\.kade", ERROR_PATH_NOT_FOUND},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dosPath);
    EXPECT_EQ(Relative(c.dosPath), std::nullopt);
    // The same path must also fail in the service, with the error that tells a missing drive from
    // a path that leads nowhere.
    FILESTATUS status{};
    EXPECT_EQ(DosQPathInfo(c.dosPath, FIL_STANDARD, &status, sizeof status, 0), c.error);
  }
}

TEST_F(PathResolution, PathInformation) {
  struct Case {
    const char* dosPath;
    USHORT rc;
    ULONG size;
    USHORT attributes;
  };
  // A missing last part is a file not found; a missing folder before it, or a file used as a
  // folder, is a path not found. Folders report size 0.
  const Case cases[] = {
      {"C:\\CONFIG.SYS", NO_ERROR, 1, FILE_NORMAL},
      {"C:\\VORN\\BIN", NO_ERROR, 0, FILE_DIRECTORY},
      {"C:\\", NO_ERROR, 0, FILE_DIRECTORY},
      {"C:\\MISSING.TXT", ERROR_FILE_NOT_FOUND, 0, 0},
      {"C:\\MISSING\\X.TXT", ERROR_PATH_NOT_FOUND, 0, 0},
      {"C:\\CONFIG.SYS\\X", ERROR_PATH_NOT_FOUND, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dosPath);
    // Zeroed for each case, since the failing ones expect size and attributes of 0 after the call.
    FILESTATUS status{};
    ASSERT_EQ(DosQPathInfo(c.dosPath, FIL_STANDARD, &status, sizeof status, 0), c.rc);
    EXPECT_EQ(status.cbFile, c.size);
    EXPECT_EQ(status.attrFile, c.attributes);
  }
  FILESTATUS status{};
  // One byte less than the structure needs is refused, even though the file exists.
  EXPECT_EQ(DosQPathInfo("C:\\CONFIG.SYS", FIL_STANDARD, &status, sizeof status - 1, 0), ERROR_BUFFER_OVERFLOW);
}

}  // namespace
