// The exported entry: its modes, return values, argument 9, the refusals at
// start-up, and the run state kept across a hand-off.
#include "entry/cnfgvorn.h"
#include "entry/configuration_run.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "config/model.h"
#include "entry/run_lock.h"
#include "entry/run_preparation.h"
#include "platform/kernel/fault_injection.h"
#include "platform/kernel/machine.h"
#include "platform/nls/nls.h"
#include "run/run_state.h"
#include "support/dialog_harness.h"

namespace {

using testing::Contains;
using testing::HasSubstr;

// Preset in argument 9 before a call. Runs that reach the end of the main dialog store 0 or 1
// there, so finding this value afterwards shows that nothing was written.
constexpr USHORT kUntouched = 0xBEEF;

// The path names C:\TCPIP\BIN, the directory into which UseProductOnPath puts TN3270.EXE.
const char* const kProductOnPathToml =
    "boot = \"C\"\nos-major = 2\npath = 'C:\\OS2;C:\\TCPIP\\BIN'\ncodepage = 850\ncountry = 1\n";

// One call of the entry: over the context given, as the export makes it over
// the module's own, or through the export itself when there is none.
struct Call {
  RunContext* context = nullptr;
  HWND owner = 0;
  const char* installDir = "C:\\KADE";
  const char* productDir = "C:\\VORN";
  USHORT netbios = 1;
  USHORT tcpip = 1;
  USHORT tcpipExpected = 0;
  USHORT item212 = 1;
  // 0 is a normal run with the main dialog, 1 a batch run without it, 2 a resume after a hand-off.
  // A start-up failure returns 1 in mode 1 and 2 in the other modes tried here.
  USHORT mode = 0;
  // Lives in the Call itself, so a copied Call starts with the value its source ended with, not
  // with kUntouched.
  USHORT touched = kUntouched;
  bool passTouched = true;

  USHORT operator()() {
    // With passTouched off the entry gets a null pointer for argument 9, and touched stays as it
    // was.
    USHORT* settingsTouched = passTouched ? &touched : nullptr;
    if (context == nullptr) {
      return CNFGVORN(1, owner, installDir, productDir, netbios, tcpip, tcpipExpected, item212, settingsTouched, mode);
    }
    return RunConfiguration(*context, 1, owner, installDir, productDir, netbios, tcpip, tcpipExpected, item212,
                            settingsTouched, mode);
  }
};

class Entry : public testing::Test {
 protected:
  // Uses the harness's own context, so that after the call a test can look into the same run state
  // and model the entry worked on.
  Call CallFromHost() {
    Call call;
    call.context = &harness.context();
    call.owner = harness.host().frame;
    return call;
  }
  // Machine description and program file are both in place before the mount, so the mounted
  // machine has the path and the product together.
  void UseProductOnPath() {
    harness.machine().Description(kProductOnPathToml);
    harness.machine().File("C:\\TCPIP\\BIN\\TN3270.EXE", "x");
    harness.machine().Mount();
  }
  bool Wrote(const char* path) { return harness.machine().Exists(path); }

  kadetest::DialogHarness harness;
};

// Argument 9 belongs to the main dialog's outcome: a batch run that writes the file and switches
// TCP/IP access on still leaves it alone.
TEST_F(Entry, BatchWithAProductOnThePathShowsNothingAndLeavesArgument9) {
  UseProductOnPath();
  Call call = CallFromHost();
  call.mode = 1;
  EXPECT_EQ(call(), 0);
  EXPECT_EQ(call.touched, kUntouched);
  EXPECT_TRUE(harness.transcript().empty());
  EXPECT_TRUE(Wrote("C:\\VORN\\BIN\\QELCONFG.INI"));
  EXPECT_EQ(harness.model().Control.INETAccess, 1);
}

// Without a product on the path the batch run shows the TCP/IP hub, owned by
// the host's window, and takes TCP/IP access from what the model then holds,
// whatever the file said.
TEST_F(Entry, BatchWithoutAProductShowsTheHubAndTcpipFollowsWhatIsConfigured) {
  const std::string control = "[CONTROL]\r\n  Local_IPC      = YES\r\n";
  const std::string interface0 =
      "[IFCONFIG]\r\n  Interface      = 0\r\n  Address        = 10.1.1.5\r\n"
      "  Brdcast        = \r\n  Dest           = \r\n  Enable         = UP\r\n"
      "  Netmask        = 255.255.255.0\r\n  Metric         = 0\r\n  Mtu            = 1500\r\n"
      "  Trailers       = NO \r\n  Arp            = NO \r\n  Bridge         = NO \r\n"
      "  Snap           = NO \r\n  Allrs          = NO \r\n  802.3          = NO \r\n"
      "  Icmpred        = NO \r\n  Canonical      = NO \r\n";
  struct Case {
    std::string file;
    Flag inet;
  };
  // Each file contradicts its own outcome. The first says INET_Access YES but has no interface, so
  // access ends at 0; the second says NO but brings interface 0, so it ends at 1.
  const Case cases[] = {
      {control + "  INET_Access    = YES\r\n  NETBIOS_Access = NO \r\n", 0},
      {control + "  INET_Access    = NO \r\n  NETBIOS_Access = NO \r\n" + interface0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    harness.machine().File("C:\\VORN\\BIN\\QELCONFG.INI", c.file);
    // Pressing 303 leaves the hub without an edit, so the interfaces seen afterwards are those
    // read from the file.
    harness.UseScript("dialog 300\npress 303\n");
    Call call = CallFromHost();
    call.mode = 1;
    EXPECT_EQ(call(), 0);
    EXPECT_EQ(call.touched, kUntouched);
    EXPECT_FALSE(harness.StepsRemain());
    ASSERT_NE(harness.DialogAtEnd(300), nullptr);
    EXPECT_EQ(harness.DialogAtEnd(300)->owner, harness.host().frame);
    EXPECT_EQ(harness.model().Control.INETAccess, c.inet);
    // The start file has to agree with the model: it names vorn_in$ exactly when TCP/IP access
    // came out as 1.
    EXPECT_EQ(harness.machine().Read("C:\\VORN\\BIN\\QELSTART.CMD").find("vorn_in$") != std::string::npos, c.inet == 1);
  }
}

// A main dialog that cannot be made shows nothing: the call reports the
// start-up failure, not the last command of an earlier run.
TEST_F(Entry, AMainDialogThatCannotBeMadeReportsTheStartupFailure) {
  // The first run ends with OK and leaves 1 as its last command. The failing call after it has to
  // return 2, so a stale 1 would be noticed.
  harness.UseScript("dialog 200\nclick 216\npress 208\npress 1\n");
  Call saved = CallFromHost();
  ASSERT_EQ(saved(), 1);

  harness.UseScript("");
  Call call = CallFromHost();
  // The resource library's path is built from the install directory, so a directory that does not
  // exist leaves the main dialog without its resource.
  call.installDir = "C:\\NOWHERE";
  EXPECT_EQ(call(), 2);
  EXPECT_TRUE(harness.transcript().empty());
}

TEST_F(Entry, ProductDriveIsTheFirstComponentOfTheProductDirectory) {
  struct Case {
    const char* directory;
    const char* drive;
  };
  // Leading backslashes are skipped and the component ends at the next backslash or at the end of
  // the text: "\\VORN\X" gives VORN, "C:" gives itself and an empty directory gives an empty
  // drive.
  const Case cases[] = {{"C:\\VORN", "C:"}, {"D:\\SOCK\\VORN", "D:"}, {"\\\\VORN\\X", "VORN"}, {"C:", "C:"}, {"", ""}};
  for (const Case& c : cases) {
    SetRunDirectories(harness.run(), "C:\\KADE", c.directory);
    EXPECT_EQ(harness.run().ProductDrive, c.drive) << c.directory;
  }
  EXPECT_EQ(harness.run().ResourcePath, "C:\\KADE\\DLL\\FENUMRES.DLL");
  // In a double-byte code page a trail byte that looks like a backslash
  // belongs to its character and does not end the component.
  nls::LoadLeadByteRanges(932);
  // In code page 932 the byte 0x95 is a lead byte, so 0x95 0x5C is one character and the component
  // ends at the backslash after it.
  SetRunDirectories(harness.run(), "C:\\KADE", "\x95\x5C\\VORN");
  EXPECT_EQ(harness.run().ProductDrive, "\x95\x5C");
  // The lead-byte ranges are shared state. Going back to the single-byte page 850 keeps the entry
  // call below from splitting its paths by the rules of 932.
  nls::LoadLeadByteRanges(850);

  UseProductOnPath();
  Call call = CallFromHost();
  call.mode = 1;
  call();
  // The drive still held the double-byte name from above, so "C:" shows that the entry sets it
  // anew from the product directory it is given.
  EXPECT_EQ(harness.run().ProductDrive, "C:");
  EXPECT_THAT(harness.machine().Read("C:\\VORN\\BIN\\QELCONFG.INI"), HasSubstr("[CONTROL]\r\n"));
}

TEST_F(Entry, DesktopOwnerWhenArgument2IsZero) {
  harness.UseScript("dialog 200\npress 2\n");
  Call call = CallFromHost();
  call.owner = 0;
  EXPECT_EQ(call(), 2);
  EXPECT_EQ(harness.run().OwnerWindow, HWND_DESKTOP);
  ASSERT_NE(harness.DialogAtEnd(200), nullptr);
  EXPECT_EQ(harness.DialogAtEnd(200)->owner, HWND_DESKTOP);
}

TEST_F(Entry, FlagsCountOnlyWhenTheyAreOne) {
  // One value below and two above 1: a test for non-zero would take 2 and 0xFFFF as set and fail
  // here.
  for (USHORT value : {USHORT{0}, USHORT{2}, USHORT{0xFFFF}}) {
    SCOPED_TRACE(value);
    harness.UseScript("dialog 200\nexpect 215 disabled\nexpect 216 disabled\npress 2\n");
    Call call = CallFromHost();
    call.netbios = value;
    call.tcpip = value;
    call.tcpipExpected = value;
    call.item212 = value;
    EXPECT_EQ(call(), 2);
    // The run state holds the flags reduced to 0 or 1, not the raw arguments.
    EXPECT_EQ(harness.run().TcpipExpected, 0);
    EXPECT_EQ(harness.run().Item212Configured, 0);
    EXPECT_EQ(harness.ControlAtEnd(200, 212)->text, harness.run().Texts.NotConfigured.str());
    EXPECT_EQ(harness.ControlAtEnd(200, 218)->text, harness.run().Texts.NotConfigured.str());
  }
}

TEST_F(Entry, HandOffKeepsTheModelForTheResumeAndANormalRunStartsAgain) {
  // Clicking 216 and pressing 208 switches NetBIOS on and keeps the dialog open; with 210
  // selected, the second 208 hands off and ends the call.
  harness.UseScript(R"(
    dialog 200
    click 216
    press 208
    click 210
    press 208
  )");
  Call first = CallFromHost();
  EXPECT_EQ(first(), 208);
  EXPECT_EQ(first.touched, 1);
  auto posted = harness.TakePosted();
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].message, 4102u);
  // The message goes to the bottom child of the owner window, which is the last one in the host's
  // list.
  EXPECT_EQ(posted[0].window, harness.host().children.back());
  EXPECT_NE(harness.run().WorkSegments[0], 0);  // kept for the resume

  // The expected status text is taken from the run's own texts, so the script does not depend on
  // their wording.
  harness.UseScript(R"(
    dialog 200
    expect 219 text ")" +
                    harness.run().Texts.Configured.str() + R"("
    expect 222 enabled
    press 2
  )");
  Call resume = CallFromHost();
  resume.mode = 2;
  EXPECT_EQ(resume(), 2);
  // Cancel writes 0 to argument 9, although the resumed model still holds the change made before
  // the hand-off.
  EXPECT_EQ(resume.touched, 0);
  EXPECT_EQ(harness.model().Main.HandOffA, 1);
  EXPECT_FALSE(harness.StepsRemain());
  // A run that ends without handing off gives its working memory back.
  EXPECT_EQ(harness.run().WorkSegments[0], 0);

  harness.UseScript(R"(
    dialog 200
    expect 219 text ")" +
                    harness.run().Texts.NotConfigured.str() + R"("
    press 2
  )");
  // Mode 0 again: the run starts from a fresh model, so both the NetBIOS setting and the choice of
  // 210 are gone.
  Call again = CallFromHost();
  EXPECT_EQ(again(), 2);
  EXPECT_EQ(harness.model().Control.NETBIOSAccess, 0);
  EXPECT_EQ(harness.model().Main.HandOffA, 0);
  EXPECT_FALSE(harness.StepsRemain());
}

// The export keeps the run's objects in storage of its own from one call to
// the next: a resume finds what the handed-off run configured.
TEST_F(Entry, TheExportKeepsItsRunFromAHandOffToTheResume) {
  // Both texts are copied from the harness's run first, because the export works over a context of
  // its own that the test cannot reach.
  const std::string configured = harness.run().Texts.Configured.str();
  const std::string notConfigured = harness.run().Texts.NotConfigured.str();
  harness.UseScript("dialog 200\nclick 216\npress 208\nclick 210\npress 208\n");
  Call first = CallFromHost();
  // A null context makes the Call go through CNFGVORN itself instead of RunConfiguration.
  first.context = nullptr;
  EXPECT_EQ(first(), 208);
  EXPECT_EQ(first.touched, 1);
  harness.TakePosted();

  harness.UseScript("dialog 200\nexpect 219 text \"" + configured + "\"\npress 2\n");
  // The copy keeps the null context, so the resume goes through the export as well; just the mode
  // differs.
  Call resume = first;
  resume.mode = 2;
  EXPECT_EQ(resume(), 2);
  EXPECT_FALSE(harness.StepsRemain());

  harness.UseScript("dialog 200\nexpect 219 text \"" + notConfigured + "\"\npress 2\n");
  Call again = first;
  EXPECT_EQ(again(), 2);
  EXPECT_FALSE(harness.StepsRemain());
}

TEST_F(Entry, StartupFailsWhenWorkingMemoryIsRefused) {
  // Two segments with their sub-allocations: every one of them counts.
  for (unsigned long allocation = 1; allocation <= 9; ++allocation) {
    // Mode 7 is none of the modes used elsewhere in these tests; its failure is reported like that
    // of a normal run, with 2.
    for (USHORT mode : {USHORT{0}, USHORT{1}, USHORT{7}}) {
      SCOPED_TRACE("allocation " + std::to_string(allocation) + " mode " + std::to_string(mode));
      kernel::faults::Reset();
      kernel::faults::FailAllocation(allocation);
      Call call = CallFromHost();
      call.mode = mode;
      EXPECT_EQ(call(), mode == 1 ? 1 : 2);
      EXPECT_EQ(call.touched, kUntouched);
      // When a later allocation fails, the segments already obtained must be released and their
      // selectors set to 0, or a failed start would leak them.
      EXPECT_EQ(harness.run().WorkSegments[0], 0);
      EXPECT_EQ(harness.run().WorkSegments[1], 0);
    }
  }
  // Drops the fault armed last, so that it does not outlive the loop.
  kernel::faults::Reset();
  EXPECT_TRUE(harness.transcript().empty());
  EXPECT_FALSE(Wrote("C:\\VORN\\BIN\\QELCONFG.INI"));
  EXPECT_FALSE(Wrote("C:\\STARTUP.CMD"));
}

TEST_F(Entry, RefusesDirectoriesItCannotHoldAndMissingArguments) {
  // "C:\VORN\" has 8 characters and the letters A to K add 11, which makes 19, the longest
  // directory accepted. One more letter makes the 20 that is refused.
  const std::string nineteen = "C:\\VORN\\ABCDEFGHIJK";
  const std::string twenty = nineteen + "L";
  ASSERT_EQ(nineteen.size(), 19u);
  harness.machine().File(nineteen + "\\TCPIP\\BIN\\TN3270.EXE", "x");

  struct Case {
    const char* install;
    const char* product;
  };
  // Each row spoils one directory and leaves the other good, so both arguments are checked by
  // themselves, for length and for null.
  const Case refused[] = {
      {twenty.c_str(), "C:\\VORN"}, {"C:\\KADE", twenty.c_str()}, {nullptr, "C:\\VORN"}, {"C:\\KADE", nullptr}};
  for (const Case& c : refused) {
    for (USHORT mode : {USHORT{0}, USHORT{1}, USHORT{2}}) {
      Call call = CallFromHost();
      call.installDir = c.install;
      call.productDir = c.product;
      call.mode = mode;
      EXPECT_EQ(call(), mode == 1 ? 1 : 2);
      EXPECT_EQ(call.touched, kUntouched);
    }
  }
  EXPECT_TRUE(harness.transcript().empty());
  EXPECT_FALSE(Wrote("C:\\VORN\\BIN\\QELCONFG.INI"));
  EXPECT_FALSE(Wrote("C:\\STARTUP.CMD"));

  UseProductOnPath();
  // The configuration file is written into BIN below the product directory, so that directory has
  // to exist for the 19-character case.
  harness.machine().Dir(nineteen + "\\BIN");
  Call longest = CallFromHost();
  longest.productDir = nineteen.c_str();
  longest.mode = 1;
  EXPECT_EQ(longest(), 0);
  EXPECT_TRUE(Wrote((nineteen + "\\BIN\\QELCONFG.INI").c_str()));
}

TEST_F(Entry, NoArgument9IsWrittenThroughWhenItIsNull) {
  // The script changes a setting and then cancels, so the run has a result for argument 9 but no
  // place to store it. Its own SettingsTouched still has to end at 0.
  harness.UseScript("dialog 200\nclick 216\npress 208\npress 2\n");
  Call call = CallFromHost();
  call.passTouched = false;
  EXPECT_EQ(call(), 2);
  EXPECT_EQ(harness.run().SettingsTouched, 0);
}

TEST_F(Entry, ReturnsTheMainDialogsLastCommand) {
  struct Case {
    const char* script;
    USHORT result;
    USHORT touched;
  };
  // Rows 2 to 4 make the same NetBIOS change and differ in how they end: closing (41) and OK (1)
  // report it as touched, Cancel (2) takes it back to 0. The last row hands off without having
  // changed a setting, so it reports 208 with 0.
  const Case cases[] = {
      {"dialog 200\nclose\n", 41, 0},
      {"dialog 200\nclick 216\npress 208\nclose\n", 41, 1},
      {"dialog 200\nclick 216\npress 208\npress 2\n", 2, 0},
      {"dialog 200\nclick 216\npress 208\npress 1\n", 1, 1},
      {"dialog 200\nclick 213\npress 208\n", 208, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    harness.UseScript(c.script);
    Call call = CallFromHost();
    EXPECT_EQ(call(), c.result);
    EXPECT_EQ(call.touched, c.touched);
    EXPECT_FALSE(harness.StepsRemain());
    harness.TakePosted();
  }
}

TEST_F(Entry, ASecondRunWhileOneIsActiveIsRefused) {
  // A host that holds no run lock of its own: each call takes it.
  ASSERT_EQ(kernel::MountMachineFor(harness.machine().root(), kernel::MountPurpose::Calls).error, "");
  // Another run's lock, held through its own open of the lock file.
  int other = open(RunLockFile().c_str(), O_RDWR | O_CREAT, 0644);
  ASSERT_GE(other, 0);
  // Zeroed fields matter: start 0 and length 0 cover the whole file, and an open-file-description
  // lock requires l_pid to be 0.
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  // Such a lock belongs to the open file, not to the process, so it conflicts with the entry's own
  // attempt in this same process. A plain F_SETLK lock would not.
  ASSERT_EQ(fcntl(other, F_OFD_SETLK, &lock), 0);

  for (USHORT mode : {USHORT{0}, USHORT{1}}) {
    Call call = CallFromHost();
    call.mode = mode;
    EXPECT_EQ(call(), mode == 1 ? 1 : 2);
    EXPECT_EQ(call.touched, kUntouched);
  }
  EXPECT_TRUE(harness.transcript().empty());
  EXPECT_FALSE(Wrote("C:\\VORN\\BIN\\QELCONFG.INI"));
  // Closing the sole descriptor of that open file drops the lock, so the next call can take it.
  close(other);

  UseProductOnPath();
  Call after = CallFromHost();
  after.mode = 1;
  EXPECT_EQ(after(), 0);
}

TEST_F(Entry, ALockLeftByAProcessThatDiedDoesNotBlock) {
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    RunLock lock;
    _exit(lock.Acquire() ? 0 : 1);  // ends holding it, without releasing
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
  // The lock file is still there after the child's end. What counts is the lock on it, which the
  // kernel dropped when the child died, so the presence of the file must not be taken for a
  // running instance.
  ASSERT_TRUE(std::filesystem::exists(RunLockFile()));

  UseProductOnPath();
  Call call = CallFromHost();
  call.mode = 1;
  EXPECT_EQ(call(), 0);
}

}  // namespace
