// The TCP/IP hub: status texts and flags, the remembered choice, and the
// dialogs it opens.
#include "dialogs/tcpip/tcpip_hub.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "config/model.h"
#include "dialogs/tcpip/tcpip_test_support.h"
#include "run/run_state.h"
#include "support/dialog_harness.h"

using testing::ElementsAre;

namespace {

constexpr ULONG kHub = 300;
constexpr const char* kResolver = "C:\\VORN\\ETC\\RESOLV";

std::string Text(const kadetest::DialogHarness& harness, ULONG id) {
  auto control = harness.ControlAtEnd(kHub, id);
  // The fallback text makes a missing control fail as a readable mismatch instead of reading an
  // empty result.
  return control ? control->text : "(no control)";
}

// The script with {configured} and {not configured} replaced by the status
// texts of the run.
std::string WithStatusTexts(const StatusTexts& texts, std::string script) {
  for (auto [placeholder, text] : {std::pair{std::string("{configured}"), texts.Configured.str()},
                                   std::pair{std::string("{not configured}"), texts.NotConfigured.str()}}) {
    for (std::size_t at; (at = script.find(placeholder)) != std::string::npos;)
      script.replace(at, placeholder.size(), text);
  }
  return script;
}

bool Checked(const kadetest::DialogHarness& harness, ULONG id) {
  auto control = harness.ControlAtEnd(kHub, id);
  return control && control->checked;
}

TEST(TcpipHub, FirstOpeningWithEmptyModel) {
  kadetest::DialogHarness harness(R"(
    dialog 300
    help
    press 2
  )");
  EXPECT_EQ(harness.RunDialog(TcpipHubProc, kHub), DID_CANCEL);
  const std::string notConfigured = harness.run().Texts.NotConfigured.str();
  ASSERT_FALSE(notConfigured.empty());
  EXPECT_EQ(Text(harness, 308), notConfigured);
  EXPECT_EQ(Text(harness, 307), notConfigured);
  EXPECT_EQ(Text(harness, 310), notConfigured);
  EXPECT_TRUE(Checked(harness, 305));
  EXPECT_THAT(tcpiptest::HelpPanels(harness.transcript()), ElementsAre(10060u));
  EXPECT_EQ(harness.model().InterfacesConfigured, 0);
  EXPECT_EQ(harness.model().ResolverPresent, 0);
}

// Shown text and stored flag are expected separately because they can differ: an entry in use with
// an empty key is shown as not configured while its flag stays at 1.
struct StatusCase {
  const char* name;
  Flag interfaceInUse;
  const char* interfaceName;
  Flag routeInUse;
  const char* routeType;
  bool resolverFile;
  Flag earlierFlags;  // all three status flags before the hub opens
  bool interfacesShown, routesShown, resolverShown;
  Flag interfacesFlag, routesFlag, resolverFlag;
};

void PrintTo(const StatusCase& c, std::ostream* os) { *os << c.name; }

class HubStatus : public testing::TestWithParam<StatusCase> {};

TEST_P(HubStatus, TextsAndFlagsFollowSlotZeroAndTheFile) {
  const StatusCase& c = GetParam();
  kadetest::DialogHarness harness("dialog 300\npress 303\n");
  harness.model().Interfaces.Entries[0].InUse = c.interfaceInUse;
  harness.model().Interfaces.Entries[0].Interface = c.interfaceName;
  harness.model().Routes.Entries[0].InUse = c.routeInUse;
  harness.model().Routes.Entries[0].Type = c.routeType;
  harness.model().InterfacesConfigured = harness.model().RoutesConfigured = harness.model().ResolverPresent =
      c.earlierFlags;
  if (c.resolverFile) harness.machine().File(kResolver, "domain a.b\r\n\x1a");

  EXPECT_EQ(harness.RunDialog(TcpipHubProc, kHub), 303u);
  auto shown = [&](bool configured) {
    return configured ? harness.run().Texts.Configured.str() : harness.run().Texts.NotConfigured.str();
  };
  EXPECT_EQ(Text(harness, 308), shown(c.interfacesShown));
  EXPECT_EQ(Text(harness, 307), shown(c.routesShown));
  EXPECT_EQ(Text(harness, 310), shown(c.resolverShown));
  EXPECT_EQ(harness.model().InterfacesConfigured, c.interfacesFlag);
  EXPECT_EQ(harness.model().RoutesConfigured, c.routesFlag);
  EXPECT_EQ(harness.model().ResolverPresent, c.resolverFlag);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HubStatus,
    testing::Values(StatusCase{"AllConfigured", 1, "0", 1, "net", true, 0, true, true, true, 1, 1, 1},
                    // Slot 0 in use but empty: shown as not configured, flags keep their value.
                    StatusCase{"EmptyKeysKeepFlagsSet", 1, "", 1, "", false, 1, false, false, false, 1, 1, 0},
                    StatusCase{"EmptyKeysKeepFlagsClear", 1, "", 1, "", false, 0, false, false, false, 0, 0, 0},
                    StatusCase{"SlotsNotInUse", 0, "0", 0, "net", false, 0, false, false, false, 0, 0, 0}),
    [](const testing::TestParamInfo<StatusCase>& info) { return info.param.name; });

TEST(TcpipHub, RoutesStayChosenAndStatusIsBroughtUpToDate) {
  kadetest::DialogHarness harness;
  harness.UseScript(WithStatusTexts(harness.run().Texts, R"(
    dialog 300
    expect 307 text "{not configured}"
    click 302
    press 1
    dialog 700
    press 707
    dialog 1300
    type 1302 10.1.1.1
    press 1
    dialog 700
    press 1
    dialog 300
    expect 302 checked
    expect 305 unchecked
    expect 307 text "{configured}"
    press 303
  )"));
  EXPECT_EQ(harness.RunDialog(TcpipHubProc, kHub), 303u);
  EXPECT_THAT(tcpiptest::Opened(harness.transcript()), ElementsAre(300u, 700u, 1300u));
  EXPECT_EQ(harness.model().RoutesConfigured, 1);
}

// Cancel and close forget the choice: the next opening starts at interfaces.
class HubLeave : public testing::TestWithParam<ULONG> {};

TEST_P(HubLeave, ForgetsTheChoice) {
  kadetest::DialogHarness harness("dialog 300\nclick 304\npress " + std::to_string(GetParam()) + "\n");
  EXPECT_EQ(harness.RunDialog(TcpipHubProc, kHub), GetParam());
  EXPECT_EQ(harness.model().Hub.SelectedId, 0);
  EXPECT_EQ(harness.model().Hub.NameResolution, 0);

  harness.UseScript("dialog 300\nexpect 305 checked\nexpect 304 unchecked\npress 2\n");
  EXPECT_EQ(harness.RunDialog(TcpipHubProc, kHub), DID_CANCEL);
}

INSTANTIATE_TEST_SUITE_P(CancelAndClose, HubLeave, testing::Values(DID_CANCEL, 303u));

// The resolver file that the name resolution dialog creates or removes
// shows in the hub as soon as it is shown again.
TEST(TcpipHub, NameResolutionStatusFollowsTheFile) {
  kadetest::DialogHarness harness;
  harness.UseScript(WithStatusTexts(harness.run().Texts, R"(
    dialog 300
    click 304
    press 1
    dialog 6100
    type 6104 example.com
    press 1
    dialog 300
    expect 310 text "{configured}"
    expect 304 checked
    press 1
    dialog 6100
    type 6104 ""
    press 1
    dialog 300
    expect 310 text "{not configured}"
    press 2
  )"));
  harness.machine().File("C:\\CONFIG.SYS", "SET PATH=C:\\OS2\r\n\x1a");
  EXPECT_EQ(harness.RunDialog(TcpipHubProc, kHub), DID_CANCEL);
  EXPECT_FALSE(harness.machine().Exists(kResolver));
  EXPECT_EQ(harness.model().ResolverPresent, 0);
}

}  // namespace
