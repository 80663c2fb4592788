// The save sequence without a dialog: which files it writes with and without
// a TCP/IP product, and its error boxes one by one.
#include "entry/save_sequence.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/model.h"
#include "run/environment.h"
#include "run/run_state.h"
#include "support/dialog_harness.h"

namespace {

using testing::HasSubstr;
using testing::Not;

// The single quotes around the path make it a TOML literal string, so its backslashes stand for
// themselves.
const char* const kProductToml =
    "boot = \"C\"\nos-major = 2\npath = 'C:\\OS2;C:\\TCPIP\\BIN'\ncodepage = 850\ncountry = 1\n";
// The middle line is the one the save is expected to change: it comes back with REM in front,
// while the other lines and their CR LF ends stay as they are.
const char* const kTcpStart = "@ECHO OFF\r\nCALL C:\\TCPIP\\BIN\\SETUP.CMD\r\nEXIT\r\n";
// Exit code 0 makes the tool count as having run, which is the case where STARTUP.CMD is not
// written.
const char* const kObjectTool = "#!/bin/sh\nexit 0\n";

// Runs the save on a temporary machine and compares the files it leaves byte for byte. A test
// first sets the model and, if it wants one, installs the product, then calls Save, then reads
// files, run state or transcript. Google Test builds a new fixture for each test, so changes to
// the model start afresh.
class SaveSequence : public testing::Test {
 protected:
  SaveSequence() {
    harness.model().Control.LocalIPC = 1;
    BuildDriveTable(harness.context().drives, kDriveSlots);
  }

  // Call this before Save. The withSetup flag decides whether the product has its own SETUP.CMD,
  // and the tests expect different CALL lines in QELSTART.CMD for the two cases.
  void InstallProduct(bool withSetup) {
    kadetest::TempMachine& m = harness.machine();
    m.Description(kProductToml)
        .File("C:\\TCPIP\\BIN\\TN3270.EXE", "x")
        .File("C:\\TCPIP\\BIN\\TCPSTART.CMD", kTcpStart)
        .File("C:\\KADE\\FENUOBJ.EXE", kObjectTool)
        .File("C:\\KADE\\KADE.ICO", "icon");
    // The tool is a shell script that the host itself has to start, so its owner needs the execute
    // right.
    std::filesystem::permissions(m.HostPath("C:\\KADE\\FENUOBJ.EXE"), std::filesystem::perms::owner_all);
    if (withSetup) m.File("C:\\TCPIP\\BIN\\SETUP.CMD", "route -f\r\n");
    m.Mount();
    // The table from the constructor was built before this description was mounted, so it has to
    // be built again.
    BuildDriveTable(harness.context().drives, kDriveSlots);
  }

  // The script holds the answers to the error boxes a test expects. Steps left over fail the test,
  // so a box that never came up is noticed too. The result is 0 and StartFileMode is back at 0
  // even in the tests where files cannot be written.
  void Save(const std::string& script = "") {
    harness.UseScript(script);
    EXPECT_EQ(SaveConfiguration(harness.context(), harness.host().frame, 0), 0);
    EXPECT_FALSE(harness.StepsRemain());
    EXPECT_EQ(harness.run().StartFileMode, 0);
  }

  std::string Read(const char* path) { return harness.machine().Read(path); }
  bool Exists(const char* path) { return harness.machine().Exists(path); }

  kadetest::DialogHarness harness;
};

TEST_F(SaveSequence, WithoutProductOrTcpipNoSetupFileIsWritten) {
  Save();
  EXPECT_TRUE(Exists("C:\\VORN\\BIN\\QELCONFG.INI"));
  EXPECT_FALSE(Exists("C:\\VORN\\BIN\\SETUP.CMD"));
  // INETAccess is off here, so the start line names vorn_os$ alone. The closing 1A byte is the DOS
  // end-of-file mark, which the command files and PROTOCOL.INI written here end with.
  EXPECT_EQ(Read("C:\\VORN\\BIN\\QELSTART.CMD"),
            "START  /MIN C:\\VORN\\BIN\\CNTRL.EXE /P vorn_os$\r\n"
            "INETWAIT\r\n\x1a");
  // No object tool is installed, so the start file is called from STARTUP.CMD and LocalStartFlag
  // stays 0.
  EXPECT_EQ(Read("C:\\STARTUP.CMD"), "CALL C:\\VORN\\BIN\\QELSTART.CMD\r\n\x1a");
  EXPECT_EQ(Read("C:\\KADE\\PROTOCOL.INI"), "[PROT_MAN]\r\n   DRIVERNAME = PROTMAN$\r\n\x1a");
  EXPECT_EQ(harness.run().LocalStartFlag, 0);
}

// INETAccess makes three differences: vorn_in$ joins the start line, SETUP.CMD is written, and its
// CALL comes after INETWAIT.
TEST_F(SaveSequence, WithTcpipAndNoProductItsOwnSetupFileIsCalled) {
  harness.model().Control.INETAccess = 1;
  Save();
  EXPECT_TRUE(Exists("C:\\VORN\\BIN\\SETUP.CMD"));
  EXPECT_EQ(Read("C:\\VORN\\BIN\\QELSTART.CMD"),
            "START  /MIN C:\\VORN\\BIN\\CNTRL.EXE /P vorn_os$ vorn_in$\r\n"
            "INETWAIT\r\n"
            "CALL C:\\VORN\\BIN\\SETUP.CMD\r\n\x1a");
}

TEST_F(SaveSequence, AProductWithItsSetupFileIsChainedTo) {
  InstallProduct(true);
  harness.model().Control.INETAccess = 1;
  // Set by hand, as no dialog runs to do it.
  harness.run().TcpipProductUsable = 1;
  Save();
  // The product's SETUP.CMD takes the place of the one the save would write itself.
  EXPECT_FALSE(Exists("C:\\VORN\\BIN\\SETUP.CMD"));
  EXPECT_EQ(Read("C:\\VORN\\BIN\\QELSTART.CMD"),
            "START  /MIN C:\\VORN\\BIN\\CNTRL.EXE /P vorn_os$ vorn_in$\r\n"
            "INETWAIT\r\n"
            "CALL C:\\TCPIP\\BIN\\SETUP.CMD\r\n"
            "CALL C:\\TCPIP\\BIN\\TCPSTART.CMD\r\n\x1a");
  // QELSTART.CMD already calls SETUP.CMD before TCPSTART.CMD. Were this line left active, the
  // setup would run twice.
  EXPECT_EQ(Read("C:\\TCPIP\\BIN\\TCPSTART.CMD"), "@ECHO OFF\r\nREM CALL C:\\TCPIP\\BIN\\SETUP.CMD\r\nEXIT\r\n");
  // The text "icon" is what InstallProduct put in KADE.ICO, so this shows that the icon was copied
  // next to the start file under the start file's name.
  EXPECT_EQ(Read("C:\\VORN\\BIN\\QELSTART.ICO"), "icon");
  EXPECT_FALSE(Exists("C:\\STARTUP.CMD"));  // the object tool ran
  EXPECT_EQ(harness.run().LocalStartFlag, 1);
  // The location is kept in two parts that join without a separator: "C:" and "\TCPIP\BIN" give
  // C:\TCPIP\BIN.
  EXPECT_EQ(harness.run().TcpipProductDrive, "C:");
  EXPECT_EQ(harness.run().TcpipProductDir, "\\TCPIP\\BIN");
}

// Without the product's SETUP.CMD the start file ends after INETWAIT, with no CALL at all, and no
// SETUP.CMD is written in its place. The call in TCPSTART.CMD is still turned into a remark and
// the icon is still copied.
TEST_F(SaveSequence, AProductWithoutSetupFileIsStillIntegrated) {
  InstallProduct(false);
  harness.model().Control.INETAccess = 1;
  Save();
  EXPECT_EQ(Read("C:\\VORN\\BIN\\QELSTART.CMD"),
            "START  /MIN C:\\VORN\\BIN\\CNTRL.EXE /P vorn_os$ vorn_in$\r\nINETWAIT\r\n\x1a");
  EXPECT_EQ(Read("C:\\TCPIP\\BIN\\TCPSTART.CMD"), "@ECHO OFF\r\nREM CALL C:\\TCPIP\\BIN\\SETUP.CMD\r\nEXIT\r\n");
  EXPECT_EQ(Read("C:\\VORN\\BIN\\QELSTART.ICO"), "icon");
  EXPECT_FALSE(Exists("C:\\VORN\\BIN\\SETUP.CMD"));
}

TEST_F(SaveSequence, AnObjectToolThatCannotStartLeavesTheCallToStartup) {
  InstallProduct(true);
  // Only the tool goes; the rest of the product stays. The save then falls back to STARTUP.CMD and
  // leaves no icon behind.
  std::filesystem::remove(harness.machine().HostPath("C:\\KADE\\FENUOBJ.EXE"));
  Save();
  EXPECT_EQ(Read("C:\\STARTUP.CMD"), "CALL C:\\VORN\\BIN\\QELSTART.CMD\r\n\x1a");
  EXPECT_FALSE(Exists("C:\\VORN\\BIN\\QELSTART.ICO"));
}

TEST_F(SaveSequence, FailuresAreReportedOneByOneAndTheRestIsWritten) {
  // QELCONFG.INI, SETUP.CMD and QELSTART.CMD all belong in this folder, so three creations fail
  // and three boxes need an answer.
  std::filesystem::remove_all(harness.machine().HostPath("C:\\VORN\\BIN"));
  harness.model().Control.INETAccess = 1;
  Save("answer ok 4850\nanswer ok 4870\nanswer ok 4860\n");
  std::vector<std::string> boxes;
  for (const std::string& line : harness.transcript())
    if (line.find("\"event\":\"message\"") != std::string::npos) boxes.push_back(line);
  // An assertion that stops the test, because the lines below index the list up to 2.
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_THAT(boxes[0], HasSubstr("\"caption\":4010,\"text\":4850"));
  EXPECT_THAT(boxes[1], HasSubstr("\"caption\":4010,\"text\":4870"));
  EXPECT_THAT(boxes[2], HasSubstr("\"caption\":4010,\"text\":4860"));
  // STARTUP.CMD and PROTOCOL.INI lie outside the removed folder, so the earlier failures must not
  // keep them from being written.
  EXPECT_EQ(Read("C:\\STARTUP.CMD"), "CALL C:\\VORN\\BIN\\QELSTART.CMD\r\n\x1a");
  EXPECT_TRUE(Exists("C:\\KADE\\PROTOCOL.INI"));
}

TEST_F(SaveSequence, WhenOnlyTheSetupFileCannotBeCreatedTheStartupFileCallsNone) {
  // A folder where SETUP.CMD would go: its creation fails, every other file is written.
  harness.machine().Dir("C:\\VORN\\BIN\\SETUP.CMD");
  harness.model().Control.INETAccess = 1;
  Save("answer ok 4870\n");
  // INETAccess is on, so a CALL of SETUP.CMD would normally follow INETWAIT. It is left out
  // because the file could not be created.
  EXPECT_EQ(Read("C:\\VORN\\BIN\\QELSTART.CMD"),
            "START  /MIN C:\\VORN\\BIN\\CNTRL.EXE /P vorn_os$ vorn_in$\r\nINETWAIT\r\n\x1a");
  EXPECT_TRUE(Exists("C:\\VORN\\BIN\\QELCONFG.INI"));
  EXPECT_EQ(Read("C:\\STARTUP.CMD"), "CALL C:\\VORN\\BIN\\QELSTART.CMD\r\n\x1a");
}

TEST_F(SaveSequence, AnUnsafeValueIsReportedOnceAfterTheFiles) {
  harness.model().Control.INETAccess = 1;
  harness.model().InterfaceCount = 1;
  InterfaceEntry& entry = harness.model().Interfaces.Entries[0];
  entry.InUse = 1;
  entry.Interface = "0";
  // An ampersand separates two commands on a command line, so this address copied as it stands
  // would add a DEL command to SETUP.CMD.
  entry.Address = "10.1.1.5&DEL";
  Save("answer ok 4974\n");
  EXPECT_THAT(Read("C:\\VORN\\BIN\\SETUP.CMD"), Not(HasSubstr("&DEL")));
  // The box has to be the last event of the transcript, and its caption is 4975, not the 4010 of
  // the file errors.
  EXPECT_THAT(harness.transcript().back(), HasSubstr("\"caption\":4975,\"text\":4974"));
}

// Calls the locate and integrate steps directly instead of through Save. Here a product without
// SETUP.CMD is left alone, whereas the full save integrates it all the same.
TEST_F(SaveSequence, TheProductIntegrationOfTheTcpipStepNeedsTheSetupFile) {
  InstallProduct(false);
  LocateTcpipProduct(harness.context().drives, harness.run().TcpipProductDrive, harness.run().TcpipProductDir);
  IntegrateTcpipProduct(harness.context());
  EXPECT_EQ(harness.run().StartFileMode, 0);
  EXPECT_FALSE(Exists("C:\\VORN\\BIN\\QELSTART.ICO"));

  harness.machine().File("C:\\TCPIP\\BIN\\SETUP.CMD", "x");
  // SETUP.CMD was added after the table was built, so the table is rebuilt and the product located
  // again before the second try.
  BuildDriveTable(harness.context().drives, kDriveSlots);
  LocateTcpipProduct(harness.context().drives, harness.run().TcpipProductDrive, harness.run().TcpipProductDir);
  IntegrateTcpipProduct(harness.context());
  // The mode stays at 2 after this step, while a complete save ends with it at 0.
  EXPECT_EQ(harness.run().StartFileMode, 2);
  EXPECT_EQ(Read("C:\\TCPIP\\BIN\\TCPSTART.CMD"), "@ECHO OFF\r\nREM CALL C:\\TCPIP\\BIN\\SETUP.CMD\r\nEXIT\r\n");
  EXPECT_EQ(Read("C:\\VORN\\BIN\\QELSTART.ICO"), "icon");
}

}  // namespace
