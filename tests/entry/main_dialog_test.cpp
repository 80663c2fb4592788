// The main dialog at the message level: status texts and enabling from the
// host's flags, selection, continue, remove, the hand-off, OK and Cancel.
#include "entry/main_dialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "config/model.h"
#include "run/environment.h"
#include "run/run_state.h"
#include "support/dialog_harness.h"
#include "support/sample_files.h"

namespace {

// A configuration file with NetBIOS on and one address and protocol-list
// entry, byte for byte as the writer lays it out.
const std::string kNetbiosFile = std::string(
                                     "[CONTROL]\r\n"
                                     "  Local_IPC      = YES\r\n"
                                     "  INET_Access    = NO \r\n"
                                     "  NETBIOS_Access = YES\r\n") +
                                 kadetest::kNetbiosSections;

const char* const kProductToml = kadetest::kTcpipProductMachineToml;

// Opens the dialog procedure directly, without the exported entry, so the fixture supplies the run
// flags and the drive table. Tests then change the flags and the model before opening.
class MainDialog : public testing::Test {
 protected:
  MainDialog() {
    harness.run().NetbiosAvailable = 1;
    harness.run().TcpipAvailable = 1;
    harness.run().Item212Configured = 1;
    BuildDriveTable(harness.context().drives, kDriveSlots);
  }

  // Runs one script against the dialog and returns the dialog's own result, which is not the
  // command kept in ExitCode: OK, Cancel and close give 0, a hand-off gives the number of the
  // message posted. Mode 0 reads the configuration file; mode 2 takes the model as the test left
  // it.
  ULONG Open(USHORT mode, const std::string& script) {
    harness.UseScript(script);
    USHORT creationMode = mode;
    // The mode is passed by address as the creation data, so the local has to live until the
    // dialog ends.
    ULONG result = harness.RunDialog(MainDialogProc, 200, &creationMode);
    // Steps left over mean that the dialog ended earlier than the script expected.
    EXPECT_FALSE(harness.StepsRemain()) << script;
    return result;
  }

  // The status text a letter stands for: C configured, N not, P pending.
  std::string Status(char letter) {
    const StatusTexts& t = harness.run().Texts;
    // Letters other than C and P fall through to the not-configured text.
    return letter == 'C' ? t.Configured.str() : letter == 'P' ? t.Pending.str() : t.NotConfigured.str();
  }
  std::string TextAtEnd(ULONG id) { return harness.ControlAtEnd(200, id)->text; }
  bool EnabledAtEnd(ULONG id) { return harness.ControlAtEnd(200, id)->enabled; }

  // The program alone makes the product found; SETUP.CMD decides whether continuing with TCP/IP is
  // accepted or refused with box 4933.
  void InstallProduct(bool withSetup) {
    harness.machine().Description(kProductToml).File("C:\\TCPIP\\BIN\\TN3270.EXE", "x");
    if (withSetup) harness.machine().File("C:\\TCPIP\\BIN\\SETUP.CMD", "x");
    harness.machine().Mount();
    // The constructor built this table before the product was there, so it is built again for the
    // newly mounted machine.
    BuildDriveTable(harness.context().drives, kDriveSlots);
  }

  kadetest::DialogHarness harness;
};

// One row of the status table: first the host's flags and the model's values going in, then the
// texts, enabled choices and TCP/IP access expected once the dialog is up.
struct StatusCase {
  const char* name;
  USHORT netbios, tcpip, expected;
  // Values put into the model before opening: TCP/IP access, NetBIOS access and the active flag of
  // addressing.
  Flag inet, nb, addressing;
  const char* texts;  // items 218, 219, 220
  // Expected state of the choices 215, 216 and 222, in this order.
  bool tcpipEnabled, netbiosEnabled, addressingEnabled;
  // Opening the dialog can itself change TCP/IP access, so the value afterwards is listed apart
  // from the one going in.
  Flag inetAfter;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in a failure
// instead of its raw bytes.
void PrintTo(const StatusCase& c, std::ostream* os) { *os << c.name; }

class MainDialogStatus : public MainDialog, public testing::WithParamInterface<StatusCase> {};

TEST_P(MainDialogStatus, TextsAndChoicesFollowTheFlags) {
  const StatusCase& c = GetParam();
  harness.run().NetbiosAvailable = c.netbios;
  harness.run().TcpipAvailable = c.tcpip;
  harness.run().TcpipExpected = c.expected;
  harness.model().Control.INETAccess = c.inet;
  harness.model().Control.NETBIOSAccess = c.nb;
  harness.model().AddressingActive = c.addressing;
  harness.model().Netbios.ProtocolList.Entries[0].InUse = 1;  // only mode 0 looks at it

  // Mode 2 keeps the file out of it, so the values set above are what the dialog starts from.
  EXPECT_EQ(Open(2, "dialog 200\npress 2\n"), 0u);
  EXPECT_EQ(TextAtEnd(218), Status(c.texts[0]));
  EXPECT_EQ(TextAtEnd(219), Status(c.texts[1]));
  EXPECT_EQ(TextAtEnd(220), Status(c.texts[2]));
  EXPECT_EQ(EnabledAtEnd(215), c.tcpipEnabled);
  EXPECT_EQ(EnabledAtEnd(216), c.netbiosEnabled);
  EXPECT_EQ(EnabledAtEnd(222), c.addressingEnabled);
  EXPECT_EQ(harness.model().Control.INETAccess, c.inetAfter);
}

// TCP/IP shows C when it is available and on, P when it is expected but off or not available, and
// N otherwise. Opening clears access when TCP/IP is neither available nor expected:
// TcpipNotAvailable goes from 1 to 0, while the same row with expected set keeps 1. A pending
// TCP/IP leaves 215 enabled while NetBIOS is available; with neither available, 215 is disabled
// although the text is still P. Addressing needs NetBIOS as well as its own flag.
INSTANTIATE_TEST_SUITE_P(
    Flags, MainDialogStatus,
    testing::Values(StatusCase{"TcpipOn", 1, 1, 0, 1, 0, 0, "CNN", true, true, false, 1},
                    StatusCase{"TcpipExpectedButOff", 1, 1, 1, 0, 0, 0, "PNN", true, true, false, 0},
                    StatusCase{"TcpipOff", 1, 1, 0, 0, 0, 0, "NNN", true, true, false, 0},
                    StatusCase{"TcpipNotAvailable", 1, 0, 0, 1, 0, 0, "NNN", false, true, false, 0},
                    // Pending keeps what the file said and leaves the choice open.
                    StatusCase{"TcpipNotAvailableButExpected", 1, 0, 1, 1, 0, 0, "PNN", true, true, false, 1},
                    StatusCase{"TcpipNotAvailableButExpectedAndOff", 1, 0, 1, 0, 0, 0, "PNN", true, true, false, 0},
                    StatusCase{"NetbiosOn", 1, 1, 0, 0, 1, 0, "NCN", true, true, true, 0},
                    StatusCase{"AddressingFollowsTheFlagWhenResuming", 1, 1, 0, 0, 1, 1, "NCC", true, true, true, 0},
                    StatusCase{"NeitherAvailable", 0, 0, 1, 1, 1, 1, "PNN", false, false, false, 1},
                    StatusCase{"NeitherAvailableNorExpected", 0, 0, 0, 0, 1, 1, "NNN", false, false, false, 0}),
    [](const testing::TestParamInfo<StatusCase>& info) { return std::string(info.param.name); });

TEST_F(MainDialog, Item212ShowsTheNotConfiguredTextOnlyWhenTheHostSaysSo) {
  harness.run().Item212Configured = 0;
  Open(2, "dialog 200\npress 2\n");
  EXPECT_EQ(TextAtEnd(212), Status('N'));
  harness.run().Item212Configured = 1;
  Open(2, "dialog 200\npress 2\n");
  // Compared against the not-configured text alone, because with the flag set the item may show
  // another text that this test does not fix.
  EXPECT_NE(TextAtEnd(212), Status('N'));
}

TEST_F(MainDialog, ReadsTheFileUnlessResuming) {
  harness.machine().File("C:\\VORN\\BIN\\QELCONFG.INI", kNetbiosFile);
  Open(0, "dialog 200\npress 2\n");
  EXPECT_EQ(harness.run().ReaderResult, 0);
  EXPECT_EQ(harness.model().Control.LocalIPC, 1);
  EXPECT_EQ(TextAtEnd(219), Status('C'));
  EXPECT_EQ(TextAtEnd(220), Status('C'));  // from the protocol list, not AddressingActive

  // The file stays in place while the model is emptied, so NetBIOS remaining off shows that mode 2
  // did not read it.
  harness.model() = ConfigModel{};
  Open(2, "dialog 200\npress 2\n");
  EXPECT_EQ(harness.model().Control.NETBIOSAccess, 0);
  EXPECT_EQ(TextAtEnd(219), Status('N'));
}

TEST_F(MainDialog, WithoutTransportsTheNetbiosTablesOfTheFileAreCleared) {
  harness.machine().File("C:\\VORN\\BIN\\QELCONFG.INI", kNetbiosFile);
  // The file has NetBIOS on and both tables filled. With neither transport available, reading it
  // must not leave entries behind that a later save would find.
  harness.run().NetbiosAvailable = 0;
  harness.run().TcpipAvailable = 0;
  Open(0, "dialog 200\npress 2\n");
  EXPECT_EQ(harness.model().Control.NETBIOSAccess, 0);
  EXPECT_EQ(harness.model().AddressingActive, 0);
  EXPECT_EQ(harness.model().Netbios.Addresses.Entries[0].InUse, 0);
  EXPECT_EQ(harness.model().Netbios.ProtocolList.Entries[0].InUse, 0);
  EXPECT_EQ(harness.run().TcpipProductUsable, 0);
}

TEST_F(MainDialog, WithoutTransportsAProductWithItsSetupMakesTcpipAvailable) {
  InstallProduct(true);
  harness.run().NetbiosAvailable = 0;
  harness.run().TcpipAvailable = 0;
  // Nothing switches TCP/IP access on here, so with this flag the status is pending once the
  // dialog has found the product.
  harness.run().TcpipExpected = 1;
  Open(0, "dialog 200\nexpect 215 enabled\nexpect 216 disabled\npress 2\n");
  // Changed by the dialog itself from 0 to 1, which is also why 215 is enabled in the script.
  EXPECT_EQ(harness.run().TcpipAvailable, 1);
  EXPECT_EQ(harness.run().TcpipProductUsable, 0);  // Cancel resets it
  EXPECT_EQ(harness.run().LocalStartFlag, 1);
  EXPECT_EQ(TextAtEnd(218), Status('P'));
}

TEST_F(MainDialog, RemoveIsEnabledForAChoiceThatIsOn) {
  harness.model().Control.INETAccess = 1;
  harness.model().AddressingActive = 1;
  harness.model().Control.NETBIOSAccess = 1;
  // Remove (120) follows the selection: it is enabled on 215, 222 and 216, which are on, and
  // disabled on the hand-off choices 210 and 213, which have nothing to remove.
  Open(2, R"(
    dialog 200
    expect 120 disabled
    click 215
    expect 120 enabled
    click 210
    expect 120 disabled
    click 222
    expect 120 enabled
    click 213
    expect 120 disabled
    click 216
    expect 120 enabled
    press 2
  )");
  EXPECT_EQ(harness.model().Main.Netbios, 1);
  // The sum is 0 when none of the other four selection flags is left set, so the five choices
  // exclude one another.
  EXPECT_EQ(harness.model().Main.HandOffB + harness.model().Main.HandOffA + harness.model().Main.Tcpip +
                harness.model().Main.Addressing,
            0);
}

TEST_F(MainDialog, HandOffPostsToTheBottomChildOfTheOwner) {
  struct Case {
    const char* choice;
    ULONG message;
    MPARAM mp2;
  };
  const Case cases[] = {{"210", 4102, 2}, {"213", 4144, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.choice);
    // Takes what an earlier round posted, so that the size check below counts this hand-off alone.
    harness.TakePosted();
    // The dialog's result is the message number, 4102 or 4144, while ExitCode holds the button,
    // 208.
    EXPECT_EQ(Open(0, std::string("dialog 200\nclick ") + c.choice + "\npress 208\n"), c.message);
    EXPECT_EQ(harness.run().ExitCode, 208);
    auto posted = harness.TakePosted();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].window, harness.host().children.back());
    EXPECT_EQ(posted[0].message, c.message);
    EXPECT_EQ(posted[0].mp1, 0u);
    EXPECT_EQ(posted[0].mp2, c.mp2);
  }
}

TEST_F(MainDialog, InconsistentFileStopsContinueAndRemove) {
  // Mode 2 does not read the file, so this planted result is the one the dialog sees when a button
  // is pressed.
  harness.run().ReaderResult = 100;
  harness.model().Control.NETBIOSAccess = 1;
  // Both buttons answer with box 4937, but with different ends: remove leaves the dialog open and
  // NetBIOS configured, continue closes it with result 2.
  EXPECT_EQ(Open(2, R"(
    dialog 200
    click 216
    press 120
    answer ok 4937
    expect 219 text ")" +
                        Status('C') + R"("
    press 208
    answer ok 4937
  )"),
            2u);
  // This end does not count as a command, so ExitCode stays 0 and no change is reported.
  EXPECT_EQ(harness.run().ExitCode, 0);
  EXPECT_EQ(harness.run().SettingsTouched, 0);
}

TEST_F(MainDialog, ContinueWithNetbiosSwitchesItOnOrRefuses) {
  // Switching NetBIOS on keeps 216 selected and at once enables what depends on it, addressing
  // (222) and remove (120).
  Open(2, "dialog 200\nclick 216\npress 208\nexpect 219 text \"" + Status('C') +
              "\"\nexpect 222 enabled\nexpect 120 enabled\nexpect 216 checked\npress 2\n");
  EXPECT_EQ(harness.model().Control.NETBIOSAccess, 1);

  harness.model() = ConfigModel{};
  // Refused with box 4932: the choice is disabled along with addressing, and the selection moves
  // to 210, whose flag in the model is HandOffA.
  harness.run().NetbiosAvailable = 0;
  Open(2, R"(
    dialog 200
    click 216
    press 208
    answer ok 4932
    expect 216 disabled
    expect 222 disabled
    expect 210 checked
    press 2
  )");
  EXPECT_EQ(harness.model().Control.NETBIOSAccess, 0);
  EXPECT_EQ(harness.model().Main.HandOffA, 1);
}

TEST_F(MainDialog, ContinueWithTcpipWhenItIsNotAvailable) {
  harness.run().TcpipAvailable = 0;
  // With TCP/IP neither available nor expected, 215 is disabled from the start and cannot be
  // clicked, so the choice is set in the model instead.
  harness.model().Main.Tcpip = 1;  // chosen before a hand-off
  Open(2, R"(
    dialog 200
    press 208
    answer ok 4931
    expect 215 disabled
    expect 210 checked
    press 2
  )");
  EXPECT_EQ(TextAtEnd(218), Status('N'));
}

TEST_F(MainDialog, ContinueWithTcpipFindsAProduct) {
  InstallProduct(false);
  // Without SETUP.CMD the product is refused with box 4933; access stays off, but 215 remains
  // selected.
  Open(2, "dialog 200\nclick 215\npress 208\nanswer ok 4933\nexpect 215 checked\npress 2\n");
  EXPECT_EQ(harness.model().Control.INETAccess, 0);

  harness.machine().File("C:\\TCPIP\\BIN\\SETUP.CMD", "x");
  BuildDriveTable(harness.context().drives, kDriveSlots);
  // With the set-up command in place, access goes on directly. The script has no step for dialog
  // 300, so the hub must not open.
  Open(2, "dialog 200\nclick 215\npress 208\nexpect 120 enabled\npress 2\n");
  EXPECT_EQ(harness.model().Control.INETAccess, 1);
  EXPECT_EQ(TextAtEnd(218), Status('C'));
}

TEST_F(MainDialog, ContinueWithTcpipOpensTheHubWithoutAProduct) {
  harness.run().TcpipExpected = 1;
  // Without a product, continue opens the hub (300). Leaving it with no interface entered keeps
  // access off, and as TCP/IP is expected the status is P.
  Open(2, R"(
    dialog 200
    click 215
    press 208
    dialog 300
    press 303
    dialog 200
    expect 215 checked
    press 2
  )");
  EXPECT_EQ(TextAtEnd(218), Status('P'));
  EXPECT_EQ(harness.model().Control.INETAccess, 0);

  // One entry in use is enough: on return from the hub the dialog finds it, marks the interfaces
  // as configured and switches access on.
  harness.model().Interfaces.Entries[0].InUse = 1;
  harness.model().Interfaces.Entries[0].Interface = "0";
  Open(2, "dialog 200\nclick 215\npress 208\ndialog 300\npress 303\ndialog 200\npress 2\n");
  EXPECT_EQ(harness.model().InterfacesConfigured, 1);
  EXPECT_EQ(harness.model().Control.INETAccess, 1);
  EXPECT_EQ(TextAtEnd(218), Status('C'));
}

TEST_F(MainDialog, ContinueWithNothingSelectedOpensTheAddressHub) {
  // In a fresh model no choice is set, and 208 then opens the address hub (1100) and leaves 222
  // selected.
  Open(2, R"(
    dialog 200
    press 208
    dialog 1100
    press 303
    dialog 200
    expect 222 checked
    expect 120 disabled
    press 2
  )");
  EXPECT_EQ(harness.model().Main.Addressing, 1);
  EXPECT_EQ(harness.model().AddressingActive, 0);
  EXPECT_EQ(TextAtEnd(220), Status('N'));

  // Entries in both tables make addressing active after the hub closes; with both empty, the first
  // pass left it inactive.
  harness.model().Netbios.Addresses.Entries[0].InUse = 1;
  harness.model().Netbios.ProtocolList.Entries[0].InUse = 1;
  Open(2, "dialog 200\npress 208\ndialog 1100\npress 303\ndialog 200\nexpect 120 enabled\npress 2\n");
  EXPECT_EQ(harness.model().AddressingActive, 1);
  EXPECT_EQ(TextAtEnd(220), Status('C'));
}

TEST_F(MainDialog, RemovingNetbiosAlsoSwitchesAddressingOff) {
  harness.model().Control.NETBIOSAccess = 1;
  harness.model().AddressingActive = 1;
  // Answering no to box 4928 must change nothing; the second opening then starts from the same
  // model and answers yes.
  Open(2, "dialog 200\nclick 216\npress 120\nanswer no 4928\npress 2\n");
  EXPECT_EQ(harness.model().Control.NETBIOSAccess, 1);
  EXPECT_EQ(harness.model().AddressingActive, 1);

  // Addressing depends on NetBIOS, so one confirmed removal clears both flags and disables 222,
  // while 216 stays selected.
  Open(2, R"(
    dialog 200
    click 216
    press 120
    answer yes 4928
    expect 120 disabled
    expect 222 disabled
    expect 216 checked
    press 2
  )");
  EXPECT_EQ(harness.model().Control.NETBIOSAccess, 0);
  EXPECT_EQ(harness.model().AddressingActive, 0);
  EXPECT_EQ(TextAtEnd(219), Status('N'));
  EXPECT_EQ(TextAtEnd(220), Status('N'));
}

TEST_F(MainDialog, RemovingTcpipAndAddressing) {
  // Because TCP/IP is expected, its status goes from C to P when it is removed, not to N.
  harness.run().TcpipExpected = 1;
  harness.model().Control.INETAccess = 1;
  harness.model().Control.NETBIOSAccess = 1;
  harness.model().AddressingActive = 1;
  harness.model().Netbios.Addresses.Entries[0].InUse = 1;
  Open(2, R"(
    dialog 200
    click 215
    press 120
    answer yes 4927
    click 222
    press 120
    answer yes 4948
    press 2
  )");
  EXPECT_EQ(harness.model().Control.INETAccess, 0);
  EXPECT_EQ(harness.model().AddressingActive, 0);
  EXPECT_EQ(harness.model().Netbios.Addresses.Entries[0].InUse, 1);  // kept, only no longer written
  EXPECT_EQ(TextAtEnd(218), Status('P'));
  EXPECT_EQ(TextAtEnd(220), Status('N'));
}

TEST_F(MainDialog, CancelAndCloseWriteNothing) {
  struct Case {
    const char* script;
    USHORT exitCode;
  };
  const Case cases[] = {{"dialog 200\nclick 216\npress 208\npress 2\n", 2},
                        {"dialog 200\nclick 216\npress 208\nclose\n", 41}};
  for (const Case& c : cases) {
    // Set to non-zero values first, so that the resets made by Cancel can be seen.
    harness.run().TcpipProductUsable = 1;
    harness.run().StartFileMode = 2;
    EXPECT_EQ(Open(0, c.script), 0u);
    EXPECT_EQ(harness.run().ExitCode, c.exitCode);
    EXPECT_EQ(harness.model().Control.NETBIOSAccess, 1);  // the model keeps the edit
    // The resets are checked for Cancel alone; closing the window is checked by its exit code 41,
    // the kept edit and the files not written.
    if (c.exitCode == 2) {
      EXPECT_EQ(harness.run().SettingsTouched, 0);
      EXPECT_EQ(harness.run().TcpipProductUsable, 0);
      EXPECT_EQ(harness.run().StartFileMode, 0);
    }
  }
  EXPECT_FALSE(harness.machine().Exists("C:\\VORN\\BIN\\QELCONFG.INI"));
  EXPECT_FALSE(harness.machine().Exists("C:\\STARTUP.CMD"));
}

TEST_F(MainDialog, OkWhileTcpipIsPendingAsksFirst) {
  harness.run().TcpipExpected = 1;
  // Answering yes to box 4947 returns to the dialog without saving, which is why the script still
  // needs press 2 to end it.
  Open(2, "dialog 200\npress 1\nanswer yes 4947\npress 2\n");
  EXPECT_FALSE(harness.machine().Exists("C:\\VORN\\BIN\\QELCONFG.INI"));

  // Answering no goes on with the save: the dialog ends with exit code 1 and the file is written.
  EXPECT_EQ(Open(2, "dialog 200\npress 1\nanswer no 4947\n"), 0u);
  EXPECT_EQ(harness.run().ExitCode, 1);
  EXPECT_TRUE(harness.machine().Exists("C:\\VORN\\BIN\\QELCONFG.INI"));
}

TEST_F(MainDialog, OkWithAnotherTcpipStatusSavesWithoutAsking) {
  // Access that is on makes the status C even though TCP/IP is expected, so the question asked
  // while pending does not come up; an unexpected box would have no answer in the script.
  harness.model().Control.INETAccess = 1;
  harness.run().TcpipExpected = 1;
  EXPECT_EQ(Open(2, "dialog 200\npress 1\n"), 0u);
  EXPECT_EQ(harness.run().ExitCode, 1);
  EXPECT_TRUE(harness.machine().Exists("C:\\VORN\\BIN\\QELCONFG.INI"));
}

TEST_F(MainDialog, HelpShowsTheMainPanel) {
  Open(2, "dialog 200\nhelp\npress 2\n");
  // The transcript holds one JSON text per event, and the search needs an exact match, field order
  // included.
  EXPECT_NE(std::find(harness.transcript().begin(), harness.transcript().end(),
                      R"({"event":"help","dialog":200,"panel":10000})"),
            harness.transcript().end());
}

}  // namespace
