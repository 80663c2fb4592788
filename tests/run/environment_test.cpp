// Environment detection on machines of each kind: the drive table, the boot
// drive, STARTUP.CMD, and where a TCP/IP product is found.
#include "run/environment.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/temp_machine.h"

namespace {

// The path goes between single quotes, which in TOML keep backslashes as they are, so "C:\\OS2"
// reaches the machine unescaped. The drives text must be whole lines of the [drives] table and has
// to come last, because a key written after that heading would belong to the table.
std::string Toml(const std::string& boot, const std::string& path, const std::string& drives, int osMajor = 2) {
  return "boot = \"" + boot + "\"\nos-major = " + std::to_string(osMajor) + "\npath = '" + path +
         "'\ncodepage = 850\ncountry = 1\n[drives]\n" + drives;
}

// Slot 0 is C:, so 'Z' gives 23, the last of the 24 slots. The letter must be a capital from C to
// Z; A and B have no slot and would index before the array.
const DriveEntry& Entry(const DriveTable& drives, char letter) { return drives.Entries[letter - 'C']; }

TEST(DriveTable, TypesComeFromTheDeviceParameters) {
  kadetest::TempMachine machine(Toml("C", "C:\\OS2", "C = \"fixed\"\nD = \"remote\"\nE = \"removable\"\n"));
  machine.Dir("D:\\").Dir("E:\\").Dir("F:\\");  // F: is unlisted, so fixed
  machine.Mount();
  DriveTable drives{};
  BuildDriveTable(drives, kDriveSlots);

  struct Expected {
    char letter;
    USHORT type;
    USHORT fixed;
  };
  // F: has a folder but no line in the configuration and counts as a fixed disk. G: and Z: have
  // neither, yet their slots still carry a name, with the same type 7 and LocalFixed 0 as remote
  // and removable drives.
  const Expected table[] = {{'C', 5, 1}, {'D', 7, 0}, {'E', 7, 0}, {'F', 5, 1}, {'G', 7, 0}, {'Z', 7, 0}};
  for (const Expected& e : table) {
    SCOPED_TRACE(std::string(1, e.letter));
    // The braces matter: they make a string of the two characters "C:", whereas std::string('C',
    // ':') in parentheses would be 67 colons.
    EXPECT_EQ(Entry(drives, e.letter).Name, (std::string{e.letter, ':'}));
    EXPECT_EQ(Entry(drives, e.letter).DeviceType, e.type);
    EXPECT_EQ(Entry(drives, e.letter).LocalFixed, e.fixed);
    // Building the table leaves both marks at 0. They change only when a search for the product
    // runs over the table.
    EXPECT_EQ(Entry(drives, e.letter).TcpipBinFound, 0);
    EXPECT_EQ(Entry(drives, e.letter).TcpipSetupFound, 0);
  }
}

TEST(DriveTable, BuildsOnlyTheDrivesWantedAndForgetsEarlierMarks) {
  kadetest::TempMachine machine;
  machine.Mount();
  DriveTable drives{};
  BuildDriveTable(drives, kDriveSlots);
  // Slot 5 is H:, outside the two drives that the next build asks for. The mark must go all the
  // same, or TcpipSetupPresent would report a product from the earlier table.
  drives.Entries[5].TcpipSetupFound = 1;
  BuildDriveTable(drives, 2);
  EXPECT_EQ(Entry(drives, 'D').Name, "D:");
  // With a count of 2 only C: and D: are filled; the slots behind them are emptied, although the
  // first build had named them.
  EXPECT_TRUE(Entry(drives, 'E').Name.empty());
  EXPECT_EQ(TcpipSetupPresent(drives), 0);
  BuildDriveTable(drives, 40);  // more than 24 counts as 24
  EXPECT_EQ(Entry(drives, 'Z').Name, "Z:");
}

TEST(BootDrive, ReportedFromVersionTwoOn) {
  struct Case {
    const char* boot;
    int osMajor;
    const char* expected;
  };
  // Major version 20 still reports the drive, so the version is compared as a number with a lower
  // bound and not matched against known ones. For version 1 the buffer must keep what the caller
  // had put there.
  const Case cases[] = {{"C", 2, "C:"}, {"A", 3, "A:"}, {"E", 20, "E:"}, {"C", 1, "Q:"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.boot) + " " + std::to_string(c.osMajor));
    kadetest::TempMachine machine(Toml(c.boot, "C:\\OS2", "", c.osMajor));
    machine.Dir("E:\\").Dir("A:\\");
    machine.Mount();
    // Two characters and the terminator are all the room a caller gives. No case boots from Q:, so
    // "Q:" in the result means that nothing was written.
    char buffer[3] = {'Q', ':', '\0'};
    GetBootDrive(buffer);
    EXPECT_STREQ(buffer, c.expected);
  }
}

TEST(StartupFile, LooksInTheRootOfTheBootDriveAndOnCForADisketteBoot) {
  struct Case {
    const char* boot;
    const char* file;
    USHORT present;
    const char* drive;
  };
  // A boot from A: turns the search to C:, so a file on A: itself is not found. A boot from D:
  // stays on D: and ignores the file on C:. The last case has the file on the right drive but
  // below the root, which does not count.
  const Case cases[] = {
      {"C", "C:\\STARTUP.CMD", 1, "C:"}, {"A", "C:\\STARTUP.CMD", 1, "C:"},      {"A", "A:\\STARTUP.CMD", 0, "C:"},
      {"D", "C:\\STARTUP.CMD", 0, "D:"}, {"C", "C:\\OS2\\STARTUP.CMD", 0, "C:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.boot) + " " + c.file);
    kadetest::TempMachine machine(Toml(c.boot, "C:\\OS2", ""));
    machine.Dir("A:\\").Dir("D:\\").File(c.file, "EXIT\r\n");
    machine.Mount();
    char buffer[3] = {};
    EXPECT_EQ(StartupFilePresent(buffer), c.present);
    // The drive is expected in every case, also where the file is missing, so a caller can use the
    // buffer after a result of 0.
    EXPECT_STREQ(buffer, c.drive);
  }
}

TEST(StartupFile, ADirectoryNamedStartupIsNoFile) {
  kadetest::TempMachine machine;
  // The directory has the exact name and place of the file, so only a check of the path's
  // attributes, not of its mere existence, gives 0.
  machine.Dir("C:\\STARTUP.CMD");
  machine.Mount();
  char buffer[3] = {};
  EXPECT_EQ(StartupFilePresent(buffer), 0);
}

TEST(PathKind, FilesDirectoriesAndMissingPaths) {
  kadetest::TempMachine machine;
  machine.File("C:\\TCPIP\\BIN\\SETUP.CMD", "x").Mount();
  struct Case {
    USHORT kind;
    const char* path;
    USHORT exists;
  };
  // Kind 1 asks for a file and kind 2 for a directory. A path of the other kind is reported as not
  // existing, just like a missing one, and upper and lower case make no difference.
  const Case cases[] = {
      {1, "C:\\TCPIP\\BIN\\SETUP.CMD", 1},
      {2, "C:\\TCPIP\\BIN\\SETUP.CMD", 0},
      {2, "C:\\TCPIP\\BIN", 1},
      {1, "C:\\TCPIP\\BIN", 0},
      {1, "C:\\TCPIP\\BIN\\NONE.CMD", 0},
      {2, "C:\\NONE\\BIN", 0},
      {1, "c:\\tcpip\\bin\\setup.cmd", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // The start value 7 is neither answer, so a call that leaves the output unwritten fails the
    // comparison below.
    USHORT exists = 7;
    // A missing path is no error: the return value stays 0 and the answer comes through the last
    // argument alone.
    EXPECT_EQ(QueryPathKind(c.kind, c.path, &exists), 0);
    EXPECT_EQ(exists, c.exists);
  }
}

// LocateTcpipProduct on one machine: its result, the two outputs (which
// start as "?" to show when they are left unchanged) and the marks.
struct LocateCase {
  const char* name;
  std::string toml;
  // DOS paths of files to create; their content is irrelevant, as the search goes by names and
  // places.
  std::vector<std::string> files;
  USHORT result;
  // The drive is expected as the PATH entry spells it, so "c:" stays in lower case while the
  // marked slot is still C:.
  const char* drive;
  const char* directory;
  char markedDrive;  // 0: no drive marked
  USHORT setupPresent;
};

// GoogleTest finds this function through the namespace of LocateCase and prints the case's name
// with it, instead of the raw bytes of the struct.
void PrintTo(const LocateCase& c, std::ostream* os) { *os << c.name; }

class Locate : public testing::TestWithParam<LocateCase> {};

TEST_P(Locate, FindsTheProduct) {
  const LocateCase& c = GetParam();
  kadetest::TempMachine machine(c.toml);
  // These drives exist on each machine, whatever the case lists, so a case's outcome depends on
  // its boot drive, PATH, drive types and files and not on a missing drive.
  machine.Dir("D:\\").Dir("E:\\").Dir("B:\\").Dir("A:\\");
  for (const std::string& file : c.files) machine.File(file, "x");
  machine.Mount();
  DriveTable drives{};
  // The table has to be built first: the scan takes the fixed disks from it, and the marks checked
  // below are set in it.
  BuildDriveTable(drives, kDriveSlots);

  BoundedText<10> drive;
  BoundedText<80> directory;
  drive = "?";
  directory = "?";
  EXPECT_EQ(LocateTcpipProduct(drives, drive, directory), c.result);
  EXPECT_EQ(drive, c.drive);
  EXPECT_EQ(directory, c.directory);
  EXPECT_EQ(TcpipSetupPresent(drives), c.setupPresent);
  for (const DriveEntry& entry : drives.Entries) {
    // The loop visits all slots, so a second mark on another drive fails as well. A product on B:
    // has no slot to mark, hence markedDrive 0 in that case.
    const bool marked = c.markedDrive != 0 && entry.Name == std::string{c.markedDrive, ':'};
    EXPECT_EQ(entry.TcpipBinFound, marked ? 1 : 0) << entry.Name.c_str();
  }
}

// D: is remote here, so a machine that boots from D: counts as a network boot, and C: and E:
// remain for the scan.
const char* const kFixedDisks = "C = \"fixed\"\nD = \"remote\"\nE = \"fixed\"\n";

INSTANTIATE_TEST_SUITE_P(
    Machines, Locate,
    testing::Values(LocateCase{"OnPathWithoutTcpipBin",
                               Toml("C", "C:\\OS2;C:\\NET\\TOOLS", kFixedDisks),
                               {"C:\\NET\\TOOLS\\TN3270.EXE"},
                               1,
                               "C:",
                               "\\NET\\TOOLS",
                               'C',
                               0},
                    LocateCase{"OnPathWithSetup",
                               Toml("C", "C:\\OS2;E:\\TCPIP\\BIN", kFixedDisks),
                               {"E:\\TCPIP\\BIN\\TN3270.EXE", "E:\\TCPIP\\BIN\\SETUP.CMD"},
                               1,
                               "E:",
                               "\\TCPIP\\BIN",
                               'E',
                               1},
                    LocateCase{"DriveLetterOfThePathInLowerCase",
                               Toml("C", "c:\\tcpip\\bin", kFixedDisks),
                               {"C:\\TCPIP\\BIN\\TN3270.EXE", "C:\\TCPIP\\BIN\\SETUP.CMD"},
                               1,
                               "c:",
                               "\\tcpip\\bin",
                               'C',
                               1},
                    LocateCase{"InARootDirectory",
                               Toml("C", "C:\\", kFixedDisks),
                               {"C:\\TN3270.EXE", "C:\\SETUP.CMD"},
                               1,
                               "C:",
                               "\\",
                               'C',
                               1},
                    LocateCase{"PathIgnoresTcpipBinOfAnotherDisk",
                               Toml("C", "C:\\OS2", kFixedDisks),
                               {"E:\\TCPIP\\BIN\\SETUP.CMD"},
                               0,
                               "?",
                               "?",
                               0,
                               0},
                    LocateCase{"PathOnADriveOutsideTheTable",
                               Toml("C", "B:\\TOOLS", "B = \"fixed\"\n"),
                               {"B:\\TOOLS\\TN3270.EXE", "B:\\TOOLS\\SETUP.CMD"},
                               1,
                               "B:",
                               "\\TOOLS",
                               0,
                               0},
                    LocateCase{"NetworkBootScansFixedDisks",
                               Toml("D", "C:\\NET", kFixedDisks),
                               {"C:\\NET\\TN3270.EXE", "E:\\TCPIP\\BIN\\SETUP.CMD"},
                               1,
                               "E:",
                               "\\TCPIP\\BIN",
                               'E',
                               1},
                    LocateCase{"ScanStopsAtTheFirstTcpipBin",
                               Toml("D", "C:\\OS2", kFixedDisks),
                               {"C:\\TCPIP\\BIN\\TN3270.EXE", "E:\\TCPIP\\BIN\\SETUP.CMD"},
                               1,
                               "?",
                               "?",
                               'C',
                               0},
                    LocateCase{"ScanSkipsDisksThatAreNotLocalFixed",
                               Toml("D", "C:\\OS2", "C = \"fixed\"\nD = \"remote\"\nE = \"removable\"\n"),
                               {"D:\\TCPIP\\BIN\\SETUP.CMD", "E:\\TCPIP\\BIN\\SETUP.CMD"},
                               0,
                               "?",
                               "?",
                               0,
                               0},
                    LocateCase{"DisketteBootScans",
                               Toml("A", "C:\\NET", kFixedDisks),
                               {"C:\\NET\\TN3270.EXE", "C:\\TCPIP\\BIN\\SETUP.CMD"},
                               1,
                               "C:",
                               "\\TCPIP\\BIN",
                               'C',
                               1},
                    LocateCase{"NothingAnywhere", Toml("C", "C:\\OS2;D:\\X", kFixedDisks), {}, 0, "?", "?", 0, 0}),
    [](const testing::TestParamInfo<LocateCase>& info) { return std::string(info.param.name); });

TEST(FindOnPath, DriveAndDirectoryOfTheFoundFile) {
  // Two directories of the PATH hold the program. The earlier entry wins, so C:\LATER must not
  // show up in the outputs.
  kadetest::TempMachine machine(Toml("C", "C:\\OS2;C:\\APPS\\TCP\\BIN;C:\\LATER", ""));
  machine.File("C:\\APPS\\TCP\\BIN\\TN3270.EXE", "x").File("C:\\LATER\\TN3270.EXE", "x").Mount();
  BoundedText<10> drive;
  BoundedText<80> directory;
  EXPECT_EQ(FindTcpipOnPath(drive, directory), 1);
  EXPECT_EQ(drive, "C:");
  EXPECT_EQ(directory, "\\APPS\\TCP\\BIN");
}

TEST(FindOnPath, NoPathMeansNoProduct) {
  // Written out by hand because Toml always adds a path line. The program lies in the root of C:
  // to show that no directory is tried in place of a missing PATH.
  kadetest::TempMachine machine("boot = \"C\"\nos-major = 2\ncodepage = 850\ncountry = 1\n");
  machine.File("C:\\TN3270.EXE", "x").Mount();
  BoundedText<10> drive;
  BoundedText<80> directory;
  EXPECT_EQ(FindTcpipOnPath(drive, directory), 0);
  EXPECT_TRUE(drive.empty());
}

}  // namespace
