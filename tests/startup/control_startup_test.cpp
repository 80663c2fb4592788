/*
 * Checks the control start-up command file at three levels: the builder that turns a model and a
 * set of values into text, the probe that looks for two driver names in PROTOCOL.INI, and the
 * writer that puts the file on a machine. Builder tests pass set-up and probe results in directly
 * through Values. Writer tests supply a drive table and a PROTOCOL.INI instead, and the writer has
 * to derive the same facts from them. The full configuration must match one fixture by both
 * routes, which ties the levels together.
 */
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "config/model.h"
#include "run/environment.h"
#include "startup/control_startup_text.h"
#include "startup/protocol_ini_probe.h"
#include "startup/sample_models.h"
#include "startup/startup_files.h"
#include "sysfiles/file_test_machine.h"

namespace {

// The product sits on C: and TCP/IP on D:, so the expected text shows which drive a line was built
// from. Both probe results default to true; a test that wants no DETACH line for lack of a driver
// has to say so.
ControlStartupValues Values(USHORT mode, USHORT setupPresent, USHORT localStart, bool zeklxcfg = true,
                            bool tcpbeui = true) {
  ControlStartupValues v;
  v.productDrive = "C:";
  v.startFileMode = mode;
  v.tcpipProductDrive = "D:";
  v.tcpipProductDir = "\\TCPIP\\BIN";
  v.tcpipSetupPresent = setupPresent;
  v.localStartFlag = localStart;
  v.protocolIni.namesZeklxcfg = zeklxcfg;
  v.protocolIni.namesTcpbeui = tcpbeui;
  return v;
}

TEST(ControlStartupText, FullConfiguration) {
  ConfigModel m{};
  m.Control = {1, 1, 1};
  FillAddressing(m);
  CommandFileText file = BuildControlStartupText(m, Values(1, 1, 0));
  EXPECT_EQ(file.text, Fixture("qelstart_full.cmd"));
  EXPECT_EQ(file.leftOut, 0);
}

TEST(ControlStartupText, NetbiosOnlyHasNoWaitCallOrDetach) {
  ConfigModel m{};
  m.Control = {0, 0, 1};
  FillAddressing(m);
  // With only NetBIOS on, the mode, the set-up file and the local start flag must make no
  // difference: all three modes give the same fixture, even with both probe results true.
  for (USHORT mode : {0, 1, 2}) {
    SCOPED_TRACE(mode);
    EXPECT_EQ(BuildControlStartupText(m, Values(mode, 1, 1)).text, Fixture("qelstart_netbios_only.cmd"));
  }
}

// The cases are filled by position, so the order of these fields is also the order of the values
// in each row.
struct SwitchCase {
  const char* name;
  ControlSettings control;
  USHORT mode, setupPresent, localStart;
  bool zeklxcfg, tcpbeui;
  const char* text;
};

TEST(ControlStartupText, SwitchesModesAndProbe) {
  // Mode 0 adds no SETUP.CMD call, mode 1 calls the one in C:\VORN\BIN, and mode 2 the one in the
  // TCP/IP directory. The local start flag adds vorn_in$ even though internet access is off, as
  // the first two rows show. TCPSTART.CMD is called only where the set-up file is present. The
  // last two rows each give one driver name, and neither gets a DETACH line, since it takes both.
  const SwitchCase cases[] = {
      {"local IPC with the product's set-up and the local start flag",
       {1, 0, 0},
       0,
       1,
       1,
       false,
       false,
       "START  /MIN C:\\VORN\\BIN\\CNTRL.EXE /P vorn_os$ vorn_in$\r\nINETWAIT\r\n"
       "CALL D:\\TCPIP\\BIN\\TCPSTART.CMD\r\n\x1A"},
      {"local IPC without the local start flag",
       {1, 0, 0},
       0,
       1,
       0,
       false,
       false,
       "START  /MIN C:\\VORN\\BIN\\CNTRL.EXE /P vorn_os$\r\nINETWAIT\r\n"
       "CALL D:\\TCPIP\\BIN\\TCPSTART.CMD\r\n\x1A"},
      {"internet, no set-up file",
       {0, 1, 0},
       0,
       0,
       0,
       false,
       false,
       "START  /MIN C:\\VORN\\BIN\\CNTRL.EXE /P vorn_in$\r\nINETWAIT\r\n\x1A"},
      {"internet, the product's set-up file",
       {0, 1, 0},
       2,
       1,
       0,
       false,
       false,
       "START  /MIN C:\\VORN\\BIN\\CNTRL.EXE /P vorn_in$\r\nINETWAIT\r\n"
       "CALL D:\\TCPIP\\BIN\\SETUP.CMD\r\nCALL D:\\TCPIP\\BIN\\TCPSTART.CMD\r\n\x1A"},
      {"only one probe marker: no detach",
       {0, 1, 1},
       1,
       0,
       0,
       true,
       false,
       "START  /MIN C:\\VORN\\BIN\\CNTRL.EXE /P vorn_in$ vorn_nb$\r\nINETWAIT\r\n"
       "CALL C:\\VORN\\BIN\\SETUP.CMD\r\n\x1A"},
      {"the other marker only",
       {0, 1, 1},
       0,
       0,
       0,
       false,
       true,
       "START  /MIN C:\\VORN\\BIN\\CNTRL.EXE /P vorn_in$ vorn_nb$\r\nINETWAIT\r\n\x1A"},
  };
  for (const SwitchCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Addressing stays unfilled, so the expected texts hold no address or list lines.
    ConfigModel m{};
    m.Control = c.control;
    EXPECT_EQ(BuildControlStartupText(m, Values(c.mode, c.setupPresent, c.localStart, c.zeklxcfg, c.tcpbeui)).text,
              c.text);
  }
}

TEST(ControlStartupText, AddressTableEndsAtTheFirstSlotNotInUse) {
  ConfigModel m{};
  m.Control = {0, 0, 1};
  FillAddressing(m);
  // Clearing the first slot hides the whole address table, not one entry: reading stops there and
  // no QELPADDR or QELUADDR line is left. The protocol list is a separate table and still yields
  // its three lines.
  m.Netbios.Addresses.Entries[0].InUse = 0;
  EXPECT_EQ(BuildControlStartupText(m, Values(0, 0, 0)).text,
            "START  /MIN C:\\VORN\\BIN\\CNTRL.EXE /P vorn_nb$\r\n"
            "QELPLIST n inet 9.1.2.0 netbios SRV_1-A SERVER2 \r\nQELPLIST  \r\n"
            "QELPLIST default inet 9.1.2.4 \r\n\x1A");
  // The tables are still filled, but with this flag off the list lines go too and only the START
  // line remains.
  m.AddressingActive = 0;
  EXPECT_EQ(BuildControlStartupText(m, Values(0, 0, 0)).text,
            "START  /MIN C:\\VORN\\BIN\\CNTRL.EXE /P vorn_nb$\r\n\x1A");
}

// The largest configuration the model holds: every text field full.
TEST(ControlStartupText, LargestConfigurationIsWrittenWhole) {
  ConfigModel m{};
  m.Control = {1, 1, 1};
  m.AddressingActive = 1;
  std::string af9(9, 'f'), addr19(19, '9');
  // Every slot is put in use, so the table ends at its size and not at a free slot.
  for (AddressEntry& a : m.Netbios.Addresses.Entries) {
    a.InUse = 1;
    a.PaddrAf = a.UaddrAf = af9;
    a.Paddr = a.PaddrBcast = a.Uaddr = a.UaddrBcast = a.Smask = addr19;
  }
  for (ProtocolListEntry& p : m.Netbios.ProtocolList.Entries) {
    p.InUse = 1;
    p.TypeH = 1;
    p.Uaddr = addr19;
    for (PlistElement& e : p.Plist) {
      e.Af = af9;
      e.Addr = addr19;
    }
  }
  // The expected lines are put together here by hand, not taken from a fixture. The blank before
  // the line end in the QELUADDR and QELPLIST lines is part of the format; QELPADDR has none.
  std::string paddr = "QELPADDR " + af9 + " " + addr19 + " b " + addr19 + " a inet\r\n";
  std::string uaddr = "QELUADDR " + af9 + " " + addr19 + " broadcast " + addr19 + " submask " + addr19 + " \r\n";
  std::string plist = "QELPLIST h inet " + addr19 + " ";
  // Each pair takes 9 + 1 + 19 + 1 = 30 characters. With fifteen slots that is 450, and the 36 in
  // front and the line end make a line of 488 characters.
  for (int i = 0; i < kTableSlots; ++i) plist += af9 + " " + addr19 + " ";
  plist += "\r\n";
  std::string body =
      "START  /MIN C:\\VORN\\BIN\\CNTRL.EXE /P vorn_os$ vorn_in$ vorn_nb$\r\nINETWAIT\r\n"
      "CALL C:\\VORN\\BIN\\SETUP.CMD\r\n";
  // Each address entry gives its two lines together, and the list lines follow only after the last
  // entry.
  for (int i = 0; i < kTableSlots; ++i) body += paddr + uaddr;
  for (int i = 0; i < kTableSlots; ++i) body += plist;
  EXPECT_EQ(BuildControlStartupText(m, Values(1, 1, 0)).text,
            body + "CALL D:\\TCPIP\\BIN\\TCPSTART.CMD\r\nDETACH  C:\\ZEKCOM\\PROTOCOL\\NBTCP.EXE\r\n\x1A");

  // The writer passes all of it through in one file (no product set-up and
  // no PROTOCOL.INI on this machine).
  FileTestMachine machine;
  machine.Dir("C:\\VORN\\BIN");
  // The empty drive table reports no set-up file, so TCPSTART.CMD is not called; mode 1 still
  // brings the call of SETUP.CMD. ASSERT stops the test here because reading the file makes no
  // sense after a failed write.
  ASSERT_EQ(WriteControlStartupFile(m, DriveTable{}, {"C:\\VORN", "C:", 1, 0, "D:", "\\TCPIP\\BIN"}).code, 0);
  EXPECT_EQ(machine.Read("C:\\VORN\\BIN\\QELSTART.CMD"), body + "\x1A");
}

struct ProbeCase {
  const char* name;
  const char* text;
  bool zeklxcfg, tcpbeui;
};

TEST(ProtocolIniProbe, ScanText) {
  // Names are found anywhere in a line and in either case. A line counts only once CR LF, LF or
  // Ctrl-Z ends it, so TCPBEUI$ at the very end of the fourth text is not seen, while the fifth
  // text finds both names. Ctrl-Z does not stop the scan: in the sixth text tcpbeui$ comes after
  // one and is still found.
  const ProbeCase cases[] = {
      {"two lines, one in lower case", "[ZEK]\r\n   drivername = zeklxcfg\r\n[NB]\r\nDRIVERNAME = TCPBEUI$\r\n", true,
       true},
      {"both on one line", "x = ZEKLXCFG,TCPBEUI$\n", true, true},
      {"only one", "DRIVERNAME = ZEKLXCFG\r\n", true, false},
      {"last line without a line end is not examined", "DRIVERNAME = ZEKLXCFG\r\nTCPBEUI$", true, false},
      {"a Ctrl-Z ends a line", "ZEKLXCFG TCPBEUI$\x1A", true, true},
      {"blanks and empty lines between", "  \r\n\r\n   ZEKLXCFG\r\n \x1A  tcpbeui$\r\n", true, true},
      {"empty", "", false, false},
  };
  FileTestMachine machine;
  for (const ProbeCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The scan gets a pointer and no length, so it depends on the zero that std::string keeps
    // after its last character.
    std::string text = c.text;
    ProtocolIniFacts facts = ScanProtocolIniText(text.data());
    EXPECT_EQ(facts.namesZeklxcfg, c.zeklxcfg);
    EXPECT_EQ(facts.namesTcpbeui, c.tcpbeui);
  }
}

TEST(ProtocolIniProbe, File) {
  FileTestMachine machine;
  // A missing file is no error: both facts are simply false.
  ProtocolIniFacts missing = ProbeProtocolIni("C:\\ZEKCOM", "\\PROTOCOL.INI");
  EXPECT_FALSE(missing.namesZeklxcfg || missing.namesTcpbeui);
  machine.File("C:\\ZEKCOM\\PROTOCOL.INI", "[A]\r\n zeklxcfg\r\n tcpbeui$\r\n");
  ProtocolIniFacts present = ProbeProtocolIni("C:\\ZEKCOM", "\\PROTOCOL.INI");
  EXPECT_TRUE(present.namesZeklxcfg);
  EXPECT_TRUE(present.namesTcpbeui);
  // The probe must leave the file as it was, although it matches names regardless of case.
  EXPECT_EQ(machine.Read("C:\\ZEKCOM\\PROTOCOL.INI"), "[A]\r\n zeklxcfg\r\n tcpbeui$\r\n");
}

// Each test gets its own machine, model and drive table, all empty at the start apart from the
// directory made in SetUp.
class ControlStartupFile : public ::testing::Test {
 protected:
  void SetUp() override { machine.Dir("C:\\VORN\\BIN"); }
  FileTestMachine machine;
  ConfigModel model{};
  DriveTable drives{};
};

TEST_F(ControlStartupFile, AllSwitchesOffDeletesTheFile) {
  // The model is untouched, so all three switches are 0. An old file has to go then, as it would
  // still start the product, and the deletion counts as success.
  machine.File("C:\\VORN\\BIN\\QELSTART.CMD", "old");
  EXPECT_EQ(WriteControlStartupFile(model, drives, {"C:\\VORN", "C:", 1, 0, "D:", "\\TCPIP\\BIN"}).code, 0);
  EXPECT_FALSE(machine.Exists("C:\\VORN\\BIN\\QELSTART.CMD"));
}

TEST_F(ControlStartupFile, RebuiltFromTheModelAndTheDrives) {
  machine.File("C:\\VORN\\BIN\\QELSTART.CMD", "old text that must go");
  machine.File("C:\\ZEKCOM\\PROTOCOL.INI", "ZEKLXCFG\r\nTCPBEUI$\r\n");
  model.Control = {1, 1, 1};
  FillAddressing(model);
  drives.Entries[1].Name = "D:";
  // The writer finds this entry by the drive name D: given in the call, and it leads to the
  // TCPSTART.CMD line. The PROTOCOL.INI written above has both driver names and so leads to the
  // DETACH line.
  drives.Entries[1].TcpipSetupFound = 1;
  EXPECT_EQ(WriteControlStartupFile(model, drives, {"C:\\VORN", "C:", 1, 0, "D:", "\\TCPIP\\BIN"}).code, 0);
  EXPECT_EQ(machine.Read("C:\\VORN\\BIN\\QELSTART.CMD"), Fixture("qelstart_full.cmd"));
}

TEST_F(ControlStartupFile, NotCreatableGives100) {
  // One switch has to be on: with all of them off the writer would delete the file instead of
  // creating it. The directory C:\NOWHERE does not exist, so creation fails with 100.
  model.Control = {0, 1, 0};
  EXPECT_EQ(WriteControlStartupFile(model, drives, {"C:\\NOWHERE", "C:", 0, 0, "", ""}).code, 100);
}

}  // namespace
