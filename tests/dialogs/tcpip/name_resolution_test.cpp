// Host name, domain and name servers: the dialogs, and what CONFIG.SYS and
// the resolver file hold afterwards.
#include "dialogs/tcpip/name_resolution.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "dialogs/tcpip/tcpip_test_support.h"
#include "platform/os2def.h"
#include "run/run_state.h"
#include "support/dialog_harness.h"

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

// Both paths lie on the harness's own temporary machine and are written as the dialog code sees
// them. The folder of the resolver path is there from the start; the test that needs it missing
// removes it.
constexpr const char* kConfigSys = "C:\\CONFIG.SYS";
constexpr const char* kResolver = "C:\\VORN\\ETC\\RESOLV";
// Both files as the line editor leaves them, so that a write-back of the
// text as loaded gives the same bytes.
constexpr const char* kConfigText = "SET PATH=C:\\OS2\r\nSET HOSTNAME=oldhost\r\nREM end\r\n\x1a";
// A hex escape takes in every hex digit behind it, so text added after \x1a needs a literal of its
// own.
constexpr const char* kResolverText = "domain old.org\r\nnameserver 10.0.0.1\r\n\x1a";

// googletest builds a new fixture object for each test, so no file, script or transcript carries
// over from one test to the next.
class NameResolution : public testing::Test {
 protected:
  kadetest::DialogHarness harness;

  // The dialogs as the TCP/IP hub opens them, over the harness's run.
  USHORT Edit() {
    // The tests below read the result as 0 after OK and 1 after Cancel. A refused OK returns
    // nothing yet, because the dialog stays open until a later step leaves it.
    const RunState& run = harness.run();
    return EditNameResolution(run.AnchorBlock, run.OwnerWindow, run.OwnerWindow, run.ResourceModule,
                              run.ProductDir.c_str(), "C:", run.HelpInstance);
  }

  std::string LoadString(ULONG id) {
    // The buffer starts as zeros, so a string that cannot be loaded comes back as empty text.
    char text[100] = {};
    WinLoadString(harness.run().AnchorBlock, harness.run().ResourceModule, id, sizeof text, text);
    return text;
  }

  // Call this before Edit, since the files are read when the dialog opens. Tests that leave it out
  // lay down only the files they need.
  void WithFiles() { harness.machine().File(kConfigSys, kConfigText).File(kResolver, kResolverText); }
};

// The three sources end up in three controls: SET HOSTNAME in 6103, the domain line in 6104 and
// the nameserver line as the one item of list 6107, which starts out selected.
TEST_F(NameResolution, ShowsWhatTheFilesHold) {
  WithFiles();
  harness.UseScript(R"(
    dialog 6100
    expect 6103 text "oldhost"
    expect 6104 text "old.org"
    expect 6107 items 1
    expect 6107 selected 0
    help
    press 2
  )");
  EXPECT_EQ(Edit(), 1);
  // The limits differ by field: 63 characters for the host name, 255 for the domain. The harness
  // still answers for the controls after the dialog has closed.
  EXPECT_EQ(harness.ControlAtEnd(6100, 6103)->textLimit, 63);
  EXPECT_EQ(harness.ControlAtEnd(6100, 6104)->textLimit, 255);
  EXPECT_THAT(tcpiptest::HelpPanels(harness.transcript()), ElementsAre(10040u));
}

struct NamesCase {
  // The name becomes the suffix of the test name, so it must be unique in the list and made of
  // letters, digits and underscores.
  const char* name;
  const char* host;
  const char* domain;
  // Two numbers as the transcript gives them. The second is the message number that a script can
  // name after "answer ok", as in 4077/4941 and "answer ok 4941".
  const char* message;  // empty when accepted
};

void PrintTo(const NamesCase& c, std::ostream* os) { *os << c.name; }

class NamesThroughDialog : public NameResolution, public testing::WithParamInterface<NamesCase> {};

TEST_P(NamesThroughDialog, AcceptedNamesAreWrittenRefusedOnesShowTheirMessage) {
  const NamesCase& c = GetParam();
  WithFiles();
  bool refused = *c.message != '\0';
  // Both texts are typed in quotes, because a case may be empty or hold a blank, like "my host". A
  // refused case needs two more steps: one to answer the message and one to leave the dialog,
  // which is still open, with Cancel.
  harness.UseScript(std::string("dialog 6100\ntype 6103 \"") + c.host + "\"\ntype 6104 \"" + c.domain +
                    "\"\npress 1\n" + (refused ? "answer ok\npress 2\n" : ""));
  EXPECT_EQ(Edit(), refused ? 1 : 0);
  if (refused) {
    EXPECT_THAT(tcpiptest::Messages(harness.transcript()), ElementsAre(c.message));
    // A refusal must leave both files alone, also when only one of the two names was bad.
    EXPECT_EQ(harness.machine().Read(kConfigSys), kConfigText);
    EXPECT_EQ(harness.machine().Read(kResolver), kResolverText);
    return;
  }
  EXPECT_THAT(tcpiptest::Messages(harness.transcript()), IsEmpty());
  // The old SET HOSTNAME line is taken out of the middle and the new one goes to the end, ahead of
  // \x1a. For "myhost" the lines are SET PATH, REM end, SET HOSTNAME=myhost. An empty host name
  // leaves no such line.
  std::string config = "SET PATH=C:\\OS2\r\nREM end\r\n";
  if (*c.host) config += std::string("SET HOSTNAME=") + c.host + "\r\n";
  EXPECT_EQ(harness.machine().Read(kConfigSys), config + "\x1a");
  // The domain line is replaced where it stood, above the name server, which OK writes back
  // unedited. An empty domain removes the line instead of leaving "domain" without a value.
  std::string resolver = *c.domain ? std::string("domain ") + c.domain + "\r\n" : std::string();
  EXPECT_EQ(harness.machine().Read(kResolver), resolver + "nameserver 10.0.0.1\r\n\x1a");
}

// Dots are what sets the two rules apart: a host name passes with none or with three, as in
// a.b.c.d, while a domain may have another number, as in a.b.c.d.e. Message 4941 belongs to the
// host name and 4942 to the domain.
INSTANTIATE_TEST_SUITE_P(Rules, NamesThroughDialog,
                         testing::Values(NamesCase{"Plain", "myhost", "example.com", ""},
                                         NamesCase{"FourParts", "a.b.c.d", "a.b.c.d.e", ""},
                                         NamesCase{"BothEmpty", "", "", ""},
                                         NamesCase{"HostOneDot", "a.b", "example.com", "4077/4941"},
                                         NamesCase{"HostTwoDots", "a.b.c", "example.com", "4077/4941"},
                                         NamesCase{"HostBlank", "my host", "example.com", "4077/4941"},
                                         NamesCase{"HostLeadingDot", ".a.b.c", "example.com", "4077/4941"},
                                         NamesCase{"HostTrailingDot", "a.b.c.", "example.com", "4077/4941"},
                                         NamesCase{"HostDoubleDot", "a..b.c", "example.com", "4077/4941"},
                                         NamesCase{"DomainBlank", "myhost", "example .com", "4078/4942"},
                                         NamesCase{"DomainLeadingDot", "myhost", ".example.com", "4078/4942"},
                                         NamesCase{"DomainTrailingDot", "myhost", "example.com.", "4078/4942"},
                                         NamesCase{"DomainDoubleDot", "myhost", "example..com", "4078/4942"},
                                         // The host name is checked first.
                                         NamesCase{"BothBad", "a.b", "x..y", "4077/4941"}),
                         [](const testing::TestParamInfo<NamesCase>& info) { return info.param.name; });

TEST_F(NameResolution, ThreeNameServersAreTheLimit) {
  harness.machine().File(kResolver, "nameserver 10.0.0.1\r\nnameserver 10.0.0.2\r\nnameserver 10.0.0.3\r\n\x1a");
  harness.UseScript(R"(
    dialog 6100
    press 6108
    answer ok 4944
    press 6109
    answer ok 4944
    select 6107 1
    press 6110
    dialog 7200
    expect 7201 text "10.0.0.2"
    type 7201 10.0.0.9
    press 1
    dialog 6100
    select 6107 0
    press 6111
    answer yes 4943
    expect 6107 selected 0
    press 1
  )");
  EXPECT_EQ(Edit(), 0);
  EXPECT_THAT(tcpiptest::Messages(harness.transcript()), ElementsAre("6050/4944", "6050/4944", "6030/4943"));
  // The file had no domain line and the field stayed empty, so none is written.
  EXPECT_EQ(harness.machine().Read(kResolver), "nameserver 10.0.0.9\r\nnameserver 10.0.0.3\r\n\x1a");
}

TEST_F(NameResolution, DeletingTheOnlyServerDisablesLineCommands) {
  WithFiles();
  harness.UseScript(R"(
    dialog 6100
    press 6111
    answer no
    expect 6107 items 1
    press 6111
    answer yes
    expect 6107 items 0
    expect 6109 disabled
    expect 6110 disabled
    expect 6111 disabled
    press 6108
    dialog 7200
    type 7201 10.0.0.7
    press 1
    dialog 6100
    expect 6109 enabled
    press 6109
    dialog 7200
    type 7201 10.0.0.8
    press 1
    dialog 6100
    expect 6107 selected 1
    press 1
  )");
  EXPECT_EQ(Edit(), 0);
  // The servers are written in list order, so the position at which one is added decides its place
  // in the file.
  EXPECT_EQ(harness.machine().Read(kResolver), "domain old.org\r\nnameserver 10.0.0.7\r\nnameserver 10.0.0.8\r\n\x1a");
}

// A rejected host name leaves the dialog open; Cancel then writes both
// files back as they were, whatever was edited.
TEST_F(NameResolution, CancelLeavesFilesUnchanged) {
  WithFiles();
  // Only the host name a.b is bad here. The new domain and the added server pass their checks, yet
  // the refused OK must not save them either.
  harness.UseScript(R"(
    dialog 6100
    type 6103 a.b
    type 6104 new.org
    press 6108
    dialog 7200
    type 7201 10.0.0.5
    press 1
    dialog 6100
    press 1
    answer ok 4941
    press 2
  )");
  EXPECT_EQ(Edit(), 1);
  EXPECT_EQ(harness.machine().Read(kConfigSys), kConfigText);
  EXPECT_EQ(harness.machine().Read(kResolver), kResolverText);
}

// Without a resolver file the read creates one; it is gone again after
// Cancel and after OK with nothing to keep, and holds the values after OK.
struct NewFileCase {
  const char* name;
  // Steps to run once dialog 6100 is up. They must also leave it, with OK or Cancel.
  const char* steps;
  USHORT result;
  const char* content;  // nullptr: no file afterwards
};

void PrintTo(const NewFileCase& c, std::ostream* os) { *os << c.name; }

class NewResolverFile : public NameResolution, public testing::WithParamInterface<NewFileCase> {};

TEST_P(NewResolverFile, IsKeptOnlyWithSomethingInIt) {
  // Only CONFIG.SYS is laid down, so the resolver file does not exist when the dialog opens.
  harness.machine().File(kConfigSys, kConfigText);
  harness.UseScript(std::string("dialog 6100\n") + GetParam().steps);
  EXPECT_EQ(Edit(), GetParam().result);
  // A null content asks for no file at all. An empty string would ask for a file that exists and
  // holds nothing, which is a different result.
  if (GetParam().content) {
    EXPECT_EQ(harness.machine().Read(kResolver), GetParam().content);
  } else {
    EXPECT_FALSE(harness.machine().Exists(kResolver));
  }
}

// The first case types a domain and then cancels, so the file must go although there was something
// to write. The last case fixes the order of a newly written file: domain first, then the server.
INSTANTIATE_TEST_SUITE_P(Cases, NewResolverFile,
                         testing::Values(NewFileCase{"Cancel", "type 6104 a.org\npress 2\n", 1, nullptr},
                                         NewFileCase{"OkEmpty", "press 1\n", 0, nullptr},
                                         NewFileCase{
                                             "OkWithValues",
                                             "type 6104 example.com\npress 6108\ndialog 7200\ntype 7201 10.0.0.1\n"
                                             "press 1\ndialog 6100\npress 1\n",
                                             0, "domain example.com\r\nnameserver 10.0.0.1\r\n\x1a"}),
                         [](const testing::TestParamInfo<NewFileCase>& info) { return info.param.name; });

// Without the resolver file's folder nothing can be written there: OK with
// a domain or a name server says so (the host name is still written), OK
// without them says nothing, and no folder is made.
TEST_F(NameResolution, AResolverFileThatCannotBeCreatedIsReportedWhenValuesAreGiven) {
  struct Case {
    const char* name;
    const char* steps;  // after "dialog 6100"
  };
  const Case cases[] = {
      {"domain", "type 6103 newhost\ntype 6104 example.com\npress 1\nanswer ok 4976\n"},
      {"name server",
       "type 6103 newhost\npress 6108\ndialog 7200\ntype 7201 10.0.0.1\npress 1\ndialog 6100\npress 1\n"
       "answer ok 4976\n"},
      {"neither", "type 6103 newhost\npress 1\n"},
  };
  // This form of remove takes only a file or an empty folder and throws on a folder with something
  // in it, so it has to come before anything is written there. It runs once, and the loop then
  // checks after each case that the folder has not come back.
  std::filesystem::remove(harness.machine().HostPath("C:\\VORN\\ETC"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one machine. Without a fresh CONFIG.SYS, the newhost line written by the
    // first case would satisfy the check in the later ones.
    harness.machine().File(kConfigSys, kConfigText);
    harness.UseScript(std::string("dialog 6100\n") + c.steps);
    // OK still returns 0 when the resolver file could not be written; the message is the only sign
    // of it.
    EXPECT_EQ(Edit(), 0);
    // A step left over would mean that message 4976 never came up to be answered.
    EXPECT_FALSE(harness.StepsRemain());
    EXPECT_THAT(harness.machine().Read(kConfigSys), testing::HasSubstr("SET HOSTNAME=newhost\r\n"));
    EXPECT_FALSE(harness.machine().Exists("C:\\VORN\\ETC"));
  }
}

// While the dialog is up, no other program can open either file.
TEST_F(NameResolution, FilesAreHeldWhileTheDialogIsOpen) {
  WithFiles();
  // The refused host name is there to bring up a message box, which gives the hook a moment at
  // which the dialog is surely open.
  harness.UseScript(R"(
    dialog 6100
    type 6103 a.b
    press 1
    answer ok 4941
    press 2
  )");
  // Neither start value is a result the checks accept, so the test fails if the hook never runs.
  int configWhileOpen = -1;
  int resolverWhileOpen = -1;
  {
    // The hook writes to the two locals through references and lives only in this block, so it is
    // gone before the files are tried again below.
    tcpiptest::MessageBoxHook hook([&](const pm::MessageBoxRequest&) {
      configWhileOpen = tcpiptest::OpenFromOtherProcess(kConfigSys);
      resolverWhileOpen = tcpiptest::OpenFromOtherProcess(kResolver);
    });
    EXPECT_EQ(Edit(), 1);
  }
  EXPECT_EQ(configWhileOpen, ERROR_SHARING_VIOLATION);
  EXPECT_EQ(resolverWhileOpen, ERROR_SHARING_VIOLATION);
  // Once Edit has returned, the same attempt must succeed, which shows that Cancel gives both
  // files back.
  EXPECT_EQ(tcpiptest::OpenFromOtherProcess(kConfigSys), NO_ERROR);
  EXPECT_EQ(tcpiptest::OpenFromOtherProcess(kResolver), NO_ERROR);
}

struct ServerCase {
  const char* name;
  const char* command;  // the button of dialog 6100 that opens the name server dialog
  // Number of a string resource. The test loads its text and compares that with the title, so the
  // wording can change without touching the cases.
  ULONG title;
  const char* typed;
  const char* message;  // empty when accepted
};

void PrintTo(const ServerCase& c, std::ostream* os) { *os << c.name; }

class NameServerDialog : public NameResolution, public testing::WithParamInterface<ServerCase> {};

TEST_P(NameServerDialog, TitleByModeAndAddressChecked) {
  const ServerCase& c = GetParam();
  WithFiles();
  bool refused = *c.message != '\0';
  // Help is asked for before OK, while dialog 7200 is sure to be open. A refused address keeps
  // that dialog up, so it needs its own Cancel before the script can go on in dialog 6100.
  harness.UseScript(std::string("dialog 6100\npress ") + c.command + "\ndialog 7200\ntype 7201 \"" + c.typed +
                    "\"\nhelp\npress 1\n" + (refused ? "answer ok\npress 2\n" : "") + "dialog 6100\npress 2\n");
  // The outer dialog is left with Cancel in each case, so the result is 1 even when the address
  // was accepted.
  EXPECT_EQ(Edit(), 1);
  const pm::DialogState* server = harness.DialogAtEnd(kNameServerDialogId);
  // An assertion that stops the test, because the next lines read through the pointer.
  ASSERT_TRUE(server);
  EXPECT_EQ(server->title, LoadString(c.title));
  EXPECT_EQ(harness.ControlAtEnd(kNameServerDialogId, 7201)->textLimit, 63);
  if (refused) {
    EXPECT_THAT(tcpiptest::Messages(harness.transcript()), ElementsAre(c.message));
  } else {
    EXPECT_THAT(tcpiptest::Messages(harness.transcript()), IsEmpty());
  }
  EXPECT_THAT(tcpiptest::HelpPanels(harness.transcript()), ElementsAre(10041u));
}

// The one server in the files keeps all three buttons usable: there is a line to add after or to
// change, and the limit of three is not reached. The refusals differ by cause: 4897 for no text,
// 4895 for three parts instead of four, 4922 for a text without a dot.
INSTANTIATE_TEST_SUITE_P(Modes, NameServerDialog,
                         testing::Values(ServerCase{"Add", "6108", 6000, "10.0.0.2", ""},
                                         ServerCase{"AddAfter", "6109", 6010, "", "4010/4897"},
                                         ServerCase{"Change", "6110", 6020, "10.0.0", "4010/4895"},
                                         ServerCase{"AddNoDot", "6108", 6000, "10000", "4010/4922"}),
                         [](const testing::TestParamInfo<ServerCase>& info) { return info.param.name; });

}  // namespace
