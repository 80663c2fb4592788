/*
 * Checks how the text of a machine.toml becomes a machine description, and how mounting refuses a
 * description that cannot hold. The parser tests pass text and a file name to
 * ParseMachineDescription and look either at the description or at the error, which begins with
 * file, line and column. The mount tests go through a real folder: TempMachine lays out the files,
 * MountMachine returns an empty text on success or the error, and MachineMounted must agree with
 * it. A mount that succeeds is undone before the next case, because the mounted machine is state
 * shared by the whole process.
 */
#include <gtest/gtest.h>

#include "platform/kernel/machine.h"
#include "support/temp_machine.h"

namespace {

using kernel::DriveKind;
using kernel::ParseMachineDescription;

TEST(MachineDescription, ReadsEveryKey) {
  auto result = ParseMachineDescription(
      "boot = \"a\"\n"
      "os-major = 1\n"
      "path = 'C:\\OS2;D:\\BIN'\n"
      "codepage = 932\n"
      "country = 81\n"
      "[drives]\n"
      "C = \"fixed\"\n"
      "d = \"remote\"\n"
      "E = \"removable\"\n",
      "m.toml");
  ASSERT_TRUE(result.description) << result.error;
  const auto& machine = *result.description;
  // Drive letters may be given in either case and are kept in upper case: "a" becomes 'A' here,
  // and the key d below becomes 'D'.
  EXPECT_EQ(machine.bootDrive, 'A');
  EXPECT_EQ(machine.osMajor, 1);
  // The path was given in single quotes, where TOML knows no escapes, so its backslashes arrive as
  // written.
  EXPECT_EQ(machine.path, "C:\\OS2;D:\\BIN");
  EXPECT_EQ(machine.codepage, 932);
  EXPECT_EQ(machine.country, 81);
  std::map<char, DriveKind> drives{{'C', DriveKind::Fixed}, {'D', DriveKind::Remote}, {'E', DriveKind::Removable}};
  EXPECT_EQ(machine.drives, drives);
}

// A disk image's drives are named by partition, with their kind and the
// file system found on them.
TEST(MachineDescription, ReadsTheDrivesOfADiskImage) {
  auto result = ParseMachineDescription(
      "[drives]\n"
      "C = { partition = 1 }\n"
      "D = { partition = 5, kind = \"removable\", format = \"fat\" }\n"
      "E = { partition = 2, format = \"jfs\" }\n",
      "m.toml");
  ASSERT_TRUE(result.description) << result.error;
  const auto& machine = *result.description;
  EXPECT_EQ(machine.partitions, (std::map<char, int>{{'C', 1}, {'D', 5}, {'E', 2}}));
  // C and E give no kind and count as fixed; only D names one.
  EXPECT_EQ(machine.drives,
            (std::map<char, DriveKind>{{'C', DriveKind::Fixed}, {'D', DriveKind::Removable}, {'E', DriveKind::Fixed}}));
  // Only the fat drive is listed here. E names jfs and C names no format, and neither of them
  // enters the set.
  EXPECT_EQ(machine.shortNameDrives, std::set<char>{'D'});
}

TEST(MachineDescription, RefusalsNameFileLineAndColumn) {
  struct Case {
    const char* text;
    // Compared as the beginning of the error. The column is that of the offending value, or of the
    // key when the key itself is unknown: in "boot = 3" the value starts at column 8, while
    // os_major is reported at column 1.
    const char* where;  // file:line:column
    // A word the message must contain, mostly the key or drive at fault. An empty text is found in
    // every message, so the first case checks the place alone.
    const char* says;
  };
  const Case cases[] = {
      {"boot = \"C\"\nos-major = \n", "m.toml:2:", ""},
      {"boot = \"CD\"\n", "m.toml:1:8", "boot"},
      {"boot = \"1\"\n", "m.toml:1:8", "boot"},
      {"boot = 3\n", "m.toml:1:8", "boot"},
      {"boot = \"C\"\nos-major = \"2\"\n", "m.toml:2:12", "os-major"},
      {"codepage = 0\n", "m.toml:1:12", "codepage"},
      {"country = 70000\n", "m.toml:1:11", "country"},
      {"path = 5\n", "m.toml:1:8", "path"},
      {"\n\nos_major = 2\n", "m.toml:3:1", "os_major"},
      {"[drives]\nC = \"fixed\"\nDE = \"fixed\"\n", "m.toml:3:1", "DE"},
      {"[drives]\nC = \"floppy\"\n", "m.toml:2:5", "drive C"},
      {"drives = 1\n", "m.toml:1:10", "drives"},
      {"[drives]\nC = { kind = \"fixed\" }\n", "m.toml:2:5", "drive C"},
      {"[drives]\nC = { partition = 0 }\n", "m.toml:2:19", "drive C partition"},
      {"[drives]\nC = { partition = 1, format = \"ntfs\" }\n", "m.toml:2:31", "drive C format"},
      {"[drives]\nC = { partition = 1, kind = \"tape\" }\n", "m.toml:2:29", "drive C"},
      {"[drives]\nC = { partition = 1, letter = 2 }\n", "m.toml:2:22", "letter"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto result = ParseMachineDescription(c.text, "m.toml");
    EXPECT_FALSE(result.description);
    // rfind with position 0 can match only at the very start, so this asks whether the error
    // begins with the expected place.
    EXPECT_EQ(result.error.rfind(c.where, 0), 0u) << result.error;
    EXPECT_NE(result.error.find(c.says), std::string::npos) << result.error;
  }
}

// Syntax errors are told in our words, at the place the TOML reader found
// them, never in the reader's own sentence.
TEST(MachineDescription, SyntaxErrorsAreToldInOurWords) {
  struct Case {
    const char* text;
    // The whole error, compared exactly, so a change of wording or of column must be made here
    // too. Columns count from 1: in "codepage = 8x50" the 8 stands at 12 and the x, where the
    // number breaks off, at 13.
    const char* error;
  };
  const Case cases[] = {
      {"boot = [\n", "m.toml:1:10: the file ends before this value is closed (a missing ']', '}' or quote)"},
      {"boot = \"C\"\nos-major = \n", "m.toml:2:12: a value must follow the '='"},
      {"boot = \"C\"\nboot = \"D\"\n", "m.toml:2:8: this key or table is already given above: each may appear once"},
      {"[drives]\n[drives]\n", "m.toml:2:1: this key or table is already given above: each may appear once"},
      {"[drives\nC = \"fixed\"\n", "m.toml:1:8: a table name must end with ']' on the same line"},
      {"boot = \"C\n", "m.toml:1:10: a quoted text must end with its quote on the same line"},
      {"path = \"C:\\OS2\"\n",
       "m.toml:1:12: a backslash in a double-quoted text starts an escape: write DOS paths in single quotes, as "
       "'C:\\OS2'"},
      {"boot C\n", "m.toml:1:6: a key must be followed by '=' and its value"},
      {"boot = C\n", "m.toml:1:8: a text value needs quotes, as boot = \"C\""},
      {"os-major = 2 3\n", "m.toml:1:14: only a comment may follow the value on its line"},
      {"codepage = 8x50\n", "m.toml:1:13: this is not a whole number"},
      {"= 3\n", "m.toml:1:1: a line must hold a key, '=' and a value, or a table name in brackets"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto result = ParseMachineDescription(c.text, "m.toml");
    EXPECT_FALSE(result.description);
    EXPECT_EQ(result.error, c.error);
    // This sentence would show that the reader's own message had slipped through.
    EXPECT_EQ(result.error.find("Error while parsing"), std::string::npos);
  }
}

TEST(MachineDescription, MountRefusesAMissingOrBadFile) {
  kadetest::TempMachine machine;
  // The machine is not mounted yet, so the description can be taken away before the first mount
  // reads it.
  std::filesystem::remove(machine.root() / "machine.toml");
  std::string error = kernel::MountMachine(machine.root());
  // With no file there is no line to name, so only the full path of the missing file is asked for.
  EXPECT_NE(error.find((machine.root() / "machine.toml").string()), std::string::npos) << error;
  EXPECT_FALSE(kernel::MachineMounted());

  // The file is back but names an unknown kind. Mounting must pass on the parser's place, 3:5,
  // where the value "tape" starts, behind the full host path instead of a bare file name.
  machine.Description("boot = \"C\"\n[drives]\nC = \"tape\"\n");
  error = kernel::MountMachine(machine.root());
  EXPECT_NE(error.find((machine.root() / "machine.toml").string() + ":3:5"), std::string::npos) << error;
  EXPECT_FALSE(kernel::MachineMounted());
}

// A boot drive or a listed drive needs its folder: without it a run would
// quietly save to another drive.
TEST(MachineDescription, MountRefusesADriveWithoutItsFolder) {
  struct Case {
    const char* toml;
    // Each character is one drive letter and becomes one folder: "Q" makes Q/, and an empty text
    // makes none.
    const char* folders;  // drive folders besides the machine's C/
    // False takes C/ away. The last case shows that C/ is not needed when the machine boots from A
    // and lists no C.
    bool keepC;
    const char* says;  // after FILE: ; empty when the mount succeeds
  };
  // The place is the value or key that asks for the drive: 1:8 for the boot letter, 4:1 for the
  // key D. The third case gives no boot key, so C is the boot drive by default and the error falls
  // back to 1:1. The second shows that a small q is served by the folder Q/.
  const Case cases[] = {
      {"boot = \"Q\"\n", "", true, ":1:8: the boot drive Q has no folder Q/"},
      {"boot = \"q\"\n", "Q", true, ""},
      {"os-major = 2\n", "D", false, ":1:1: the boot drive C has no folder C/"},
      {"boot = \"C\"\n[drives]\nC = \"fixed\"\nD = \"remote\"\n", "", true, ":4:1: drive D has no folder D/"},
      {"boot = \"A\"\n[drives]\nA = \"removable\"\n", "A", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.toml);
    kadetest::TempMachine machine(c.toml);
    // filesystem::remove takes away only an empty folder, so this has to come before anything is
    // put on C.
    if (!c.keepC) std::filesystem::remove(machine.root() / "C");
    for (const char* letter = c.folders; *letter != 0; ++letter)
      std::filesystem::create_directory(machine.root() / std::string(1, *letter));
    const std::string error = kernel::MountMachine(machine.root());
    if (*c.says == 0) {
      EXPECT_EQ(error, "");
      EXPECT_TRUE(kernel::MachineMounted());
      // Without this the machine would stay mounted into the next case, which may expect that none
      // is.
      kernel::UnmountMachine();
    } else {
      EXPECT_EQ(error.rfind((machine.root() / "machine.toml").string() + c.says, 0), 0u) << error;
      EXPECT_FALSE(kernel::MachineMounted());
    }
  }
}

}  // namespace
