/*
 * Checks how a machine description is derived from a disk image and stored. Two tests run tables
 * of cases: one gives partition facts to AssignDriveLetters and compares letters and boot drive,
 * the other gives CONFIG.SYS text to ReadConfigSys and compares path, code page and country. The
 * last test writes a filled description as text with DescriptionText and parses it again with
 * ParseMachineDescription, so writer and reader must agree.
 */
#include <gtest/gtest.h>

#include "host/image/image_description.h"

namespace {

using host::AssignDriveLetters;
using host::PartitionFacts;

// Numbers 1 to 4 count as primary and those from 5 up as logical, as in an MBR partition table.
PartitionFacts Part(int number, bool active, const char* fileSystem) {
  return {number, number <= 4, active, 0, fileSystem};
}

// Letters as the legacy system gives them: the active primary first, then
// the logical partitions, then the other primaries; only file systems kade
// can use; --drive overrides take their letters first.
TEST(ImageDescription, DriveLettersInTheSystemsOrder) {
  struct Case {
    const char* name;
    std::vector<PartitionFacts> partitions;
    std::map<char, int> overrides;
    std::map<char, int> letters;
    char boot;
  };
  // In the second case active partition 2 takes C, logicals 5 and 6 take D and E, and primary 1 is
  // left with F. In the override case C is taken by partition 2, so active partition 1 moves to D
  // and the boot drive moves with it.
  const Case cases[] = {
      {"one FAT partition", {Part(1, true, "vfat")}, {}, {{'C', 1}}, 'C'},
      {"the active primary first, logicals before other primaries",
       {Part(1, false, "vfat"), Part(2, true, "hpfs"), Part(5, false, "jfs"), Part(6, false, "vfat")},
       {},
       {{'C', 2}, {'D', 5}, {'E', 6}, {'F', 1}},
       'C'},
      {"no active partition: the first usable primary",
       {Part(1, false, "ntfs"), Part(2, false, "vfat"), Part(5, false, "vfat")},
       {},
       {{'C', 2}, {'D', 5}},
       'C'},
      {"unusable and empty partitions get no letter",
       {Part(1, true, "vfat"), Part(2, false, ""), Part(3, false, "ext4"), Part(4, false, "jfs")},
       {},
       {{'C', 1}, {'D', 4}},
       'C'},
      {"an override, the rest on the letters left",
       {Part(1, true, "vfat"), Part(2, false, "vfat"), Part(5, false, "jfs")},
       {{'C', 2}},
       {{'C', 2}, {'D', 1}, {'E', 5}},
       'D'},
      {"nothing usable", {Part(1, true, "ext4")}, {}, {}, 'C'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host::DriveAssignment assignment = AssignDriveLetters(c.partitions, c.overrides);
    // Finding nothing usable is no error either: the map is empty and the boot drive stays C.
    EXPECT_EQ(assignment.error, "");
    EXPECT_EQ(assignment.partitions, c.letters);
    EXPECT_EQ(assignment.bootDrive, c.boot);
  }
  // An override cannot give a letter to a partition whose file system is unusable, and the error
  // names the option as the user typed it.
  host::DriveAssignment refused = AssignDriveLetters({Part(1, true, "vfat"), Part(2, false, "ext4")}, {{'D', 2}});
  EXPECT_NE(refused.error.find("--drive D=2"), std::string::npos) << refused.error;
}

TEST(ImageDescription, ConfigSysGivesPathCodePageAndCountry) {
  struct Case {
    const char* text;
    const char* path;
    int codepage, country;
  };
  // Of "850,437" the first code page counts, and "049" is read as decimal 49. Names match in
  // either case and with spaces around the equals sign, but PATHEXT must not pass for PATH. An
  // empty or non-numeric value gives the same default as a missing line.
  const Case cases[] = {
      {"SET PATH=C:\\OS2;C:\\KADE\r\nCODEPAGE=850,437\r\nCOUNTRY=049,C:\\OS2\\SYSTEM\\COUNTRY.SYS\r\n",
       "C:\\OS2;C:\\KADE", 850, 49},
      {"  set path = C:\\A\nCodePage = 437\ncountry=001\n\x1a", "C:\\A", 437, 1},
      // Missing lines: the system's own defaults.
      {"REM nothing here\r\nSET PATHEXT=X\r\n", "", 437, 1},
      {"CODEPAGE=\r\nCOUNTRY=abc\r\n", "", 437, 1},
      // The last line ends the file with Ctrl-Z.
      {"SET PATH=C:\\OS2\x1a", "C:\\OS2", 437, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    host::ConfigSysFacts facts = host::ReadConfigSys(c.text);
    EXPECT_EQ(facts.path, c.path);
    EXPECT_EQ(facts.codepage, c.codepage);
    EXPECT_EQ(facts.country, c.country);
  }
}

// What inspect stores is a machine.toml that kade reads back as it was.
TEST(ImageDescription, TheTextReadsBackAsTheDescription) {
  kernel::MachineDescription description;
  description.bootDrive = 'D';
  // The backslashes and the apostrophe test the quoting: a TOML literal string cannot hold an
  // apostrophe, and a basic string needs its backslashes escaped.
  description.path = "C:\\OS2;D:\\it's";
  description.codepage = 852;
  description.country = 48;
  description.partitions = {{'C', 5}, {'D', 1}};
  description.drives = {{'C', kernel::DriveKind::Fixed}, {'D', kernel::DriveKind::Removable}};
  const std::string text = host::DescriptionText(description, {{'C', "jfs"}, {'D', "fat"}});
  kernel::MachineLoadResult back = kernel::ParseMachineDescription(text, "stored.toml");
  // Stops here on a parse error, as the lines below dereference the result.
  ASSERT_TRUE(back.description) << back.error << "\n" << text;
  EXPECT_EQ(back.description->bootDrive, 'D');
  EXPECT_EQ(back.description->path, description.path);
  EXPECT_EQ(back.description->codepage, 852);
  EXPECT_EQ(back.description->country, 48);
  EXPECT_EQ(back.description->partitions, description.partitions);
  EXPECT_EQ(back.description->drives, description.drives);
  // Follows from the file systems passed to DescriptionText: D is "fat" and is listed, C is "jfs"
  // and is not.
  EXPECT_EQ(back.description->shortNameDrives, std::set<char>{'D'});
}

}  // namespace
