// The interface dialog: the adapter list, Activate, Deactivate and Set with
// their field checks, and what Set stores in the model.
#include "dialogs/tcpip/interface_dialog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>

#include "config/model.h"
#include "dialogs/tcpip/tcpip_test_support.h"
#include "support/dialog_harness.h"

using testing::ElementsAre;

namespace {

constexpr ULONG kDialog = kInterfaceDialogId;
constexpr const char* kActive = "ACTIVE      ";
constexpr const char* kNonActive = "NON-ACTIVE  ";

std::string Line(int adapter, const char* state) { return "LAN Adapter " + std::to_string(adapter) + " - " + state; }

bool SameInterfaces(const InterfaceTable& a, const InterfaceTable& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(InterfaceDialog, EmptyModelShowsFourInactiveAdapters) {
  kadetest::DialogHarness harness(R"(
    dialog 100
    expect 1 enabled
    expect 130 disabled
    expect 101 disabled
    expect 132 disabled
    expect 112 disabled
    help
    press 2
  )");
  harness.model().InterfaceCount = 3;  // recounted when the dialog opens
  EXPECT_EQ(harness.RunDialog(InterfaceDialogProc, kDialog), DID_CANCEL);
  auto list = harness.ControlAtEnd(kDialog, 128);
  ASSERT_TRUE(list);
  EXPECT_THAT(list->items,
              ElementsAre(Line(0, kNonActive), Line(1, kNonActive), Line(2, kNonActive), Line(3, kNonActive)));
  EXPECT_EQ(list->selection, 0);
  EXPECT_EQ(list->font, "10.System Monospaced");
  EXPECT_EQ(harness.model().InterfaceCount, 0);
  EXPECT_EQ(harness.ControlAtEnd(kDialog, 101)->textLimit, 19);
  EXPECT_EQ(harness.ControlAtEnd(kDialog, 133)->textLimit, 4);
  EXPECT_THAT(tcpiptest::HelpPanels(harness.transcript()), ElementsAre(10010u));
}

struct CountCase {
  const char* name;
  std::vector<std::pair<const char*, Flag>> slots;  // adapter text, Enable
  USHORT count;
  std::vector<const char*> states;  // state word of adapters 0 to 3
};

void PrintTo(const CountCase& c, std::ostream* os) { *os << c.name; }

class InterfaceCount : public testing::TestWithParam<CountCase> {};

TEST_P(InterfaceCount, CountsOneEntryPerKnownAdapter) {
  const CountCase& c = GetParam();
  kadetest::DialogHarness harness("dialog 100\npress 1\n");
  for (std::size_t i = 0; i < c.slots.size(); ++i)
    tcpiptest::PutInterface(harness.model(), static_cast<int>(i), c.slots[i].first, c.slots[i].second);
  EXPECT_EQ(harness.RunDialog(InterfaceDialogProc, kDialog), DID_OK);
  EXPECT_EQ(harness.model().InterfaceCount, c.count);
  std::vector<std::string> expected;
  for (int adapter = 0; adapter < 4; ++adapter) expected.push_back(Line(adapter, c.states[adapter]));
  EXPECT_EQ(harness.ControlAtEnd(kDialog, 128)->items, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InterfaceCount,
    testing::Values(
        CountCase{"DisabledEntry", {{"2", 0}}, 1, {kNonActive, kNonActive, kNonActive, kNonActive}},
        CountCase{"TwoAdapters", {{"3", 1}, {"0", 1}}, 2, {kActive, kNonActive, kNonActive, kActive}},
        CountCase{"UnknownAdapter", {{"5", 1}, {"1", 1}}, 1, {kNonActive, kActive, kNonActive, kNonActive}},
        // The first entry of an adapter decides; a second one is not counted.
        CountCase{"SecondEntryForAdapter", {{"0", 0}, {"0", 1}}, 1, {kNonActive, kNonActive, kNonActive, kNonActive}},
        CountCase{"NumberReadAsDecimal", {{" +1x", 1}}, 1, {kNonActive, kActive, kNonActive, kNonActive}}),
    [](const testing::TestParamInfo<CountCase>& info) { return info.param.name; });

TEST(InterfaceDialog, ActivateWithoutEntryClearsFieldsAndEmptyAddressIsRefused) {
  kadetest::DialogHarness harness(R"(
    dialog 100
    select 128 2
    press 111
    expect 101 text ""
    expect 101 enabled
    expect 133 text "1500"
    expect 132 value 0
    expect 112 unchecked
    expect 130 enabled
    expect 1 disabled
    expect 2 enabled
    press 130
    answer ok 4913
    expect 130 enabled
    press 2
  )");
  EXPECT_EQ(harness.RunDialog(InterfaceDialogProc, kDialog), DID_CANCEL);
  EXPECT_THAT(tcpiptest::Messages(harness.transcript()), ElementsAre("4010/4913"));
  EXPECT_EQ(harness.model().InterfaceCount, 0);
  EXPECT_EQ(harness.model().Interfaces.Entries[0].InUse, 0);
  EXPECT_EQ(harness.ControlAtEnd(kDialog, 128)->items[2], Line(2, kActive));
}

TEST(InterfaceDialog, SetForNewAdapterFillsNextSlot) {
  kadetest::DialogHarness harness(R"(
    dialog 100
    select 128 3
    press 111
    type 101 10.1.1.5
    type 103 255.255.255.0
    type 104 10.1.1.255
    spin 132 7
    type 133 12ab
    click 114
    click 110
    press 130
    answer ok 4880
    expect 1 enabled
    expect 130 disabled
    expect 101 enabled
    press 1
  )");
  tcpiptest::PutInterface(harness.model(), 0, "0", 1);
  EXPECT_EQ(harness.RunDialog(InterfaceDialogProc, kDialog), DID_OK);
  EXPECT_THAT(tcpiptest::Messages(harness.transcript()), ElementsAre("4040/4880"));
  EXPECT_EQ(harness.model().InterfaceCount, 2);
  const InterfaceEntry& e = harness.model().Interfaces.Entries[1];
  EXPECT_EQ(e.InUse, 1);
  EXPECT_EQ(e.Interface, "3");
  EXPECT_EQ(e.Enable, 1);
  EXPECT_EQ(e.Address, "10.1.1.5");
  EXPECT_EQ(e.Netmask, "255.255.255.0");
  EXPECT_EQ(e.Brdcast, "10.1.1.255");
  EXPECT_EQ(e.Dest, "");
  EXPECT_EQ(e.Metric, "7");
  EXPECT_EQ(e.Mtu, "12ab");  // stored as typed
  EXPECT_EQ(e.Trailers, 1);
  EXPECT_EQ(e.Allrs, 1);
  EXPECT_EQ(e.Bridge + e.Snap + e.Ieee8023 + e.Icmpred + e.Canonical + e.Arp, 0);
  EXPECT_EQ(harness.model().Interfaces.Entries[0].Interface, "0");  // untouched
}

TEST(InterfaceDialog, SetForAdapterWithEntryRewritesItsSlot) {
  kadetest::DialogHarness harness(R"(
    dialog 100
    select 128 1
    press 111
    expect 101 text "10.2.2.2"
    expect 113 checked
    type 101 10.9.9.9
    type 133 ""
    press 130
    answer ok
    press 1
  )");
  tcpiptest::PutInterface(harness.model(), 0, "0", 1);
  InterfaceEntry& stored = tcpiptest::PutInterface(harness.model(), 1, "1", 0, "10.2.2.2");
  stored.Snap = 1;
  EXPECT_EQ(harness.RunDialog(InterfaceDialogProc, kDialog), DID_OK);
  EXPECT_EQ(harness.model().InterfaceCount, 2);
  const InterfaceEntry& e = harness.model().Interfaces.Entries[1];
  EXPECT_EQ(e.Address, "10.9.9.9");
  EXPECT_EQ(e.Enable, 1);
  EXPECT_EQ(e.Snap, 1);
  EXPECT_EQ(e.Mtu, "");  // an empty MTU is stored empty
  EXPECT_EQ(harness.model().Interfaces.Entries[2].InUse, 0);
}

TEST(InterfaceDialog, DeactivateAndSetKeepsValuesAndDisablesTheEntry) {
  kadetest::DialogHarness harness(R"(
    dialog 100
    select 128 2
    press 129
    expect 101 disabled
    expect 101 text "10.3.3.3"
    expect 130 enabled
    expect 1 disabled
    expect 118 checked
    press 130
    answer ok 4880
    press 1
  )");
  InterfaceEntry& stored = tcpiptest::PutInterface(harness.model(), 0, "2", 1, "10.3.3.3", "255.255.0.0");
  stored.Arp = 1;
  stored.Metric = "4";
  stored.Mtu = "576";
  stored.Dest = "10.3.3.4";
  InterfaceEntry before = stored;
  EXPECT_EQ(harness.RunDialog(InterfaceDialogProc, kDialog), DID_OK);
  const InterfaceEntry& e = harness.model().Interfaces.Entries[0];
  EXPECT_EQ(e.Enable, 0);
  InterfaceEntry expected = before;
  expected.Enable = 0;
  EXPECT_EQ(std::memcmp(&e, &expected, sizeof e), 0);
  EXPECT_EQ(harness.ControlAtEnd(kDialog, 128)->items[2], Line(2, kNonActive));
  EXPECT_FALSE(harness.ControlAtEnd(kDialog, 101)->cursorShown);
}

// A second Activate of the same adapter loads the stored entry over what was
// typed; boxes of options that are off keep what the user set.
TEST(InterfaceDialog, SecondActivateLoadsStoredValuesOverTypedOnes) {
  kadetest::DialogHarness harness(R"(
    dialog 100
    press 111
    type 101 1.1.1.1
    click 112
    click 116
    press 111
    expect 101 text "10.1.1.1"
    expect 112 checked
    expect 116 checked
    expect 117 checked
    press 2
  )");
  InterfaceEntry& stored = tcpiptest::PutInterface(harness.model(), 0, "0", 1);
  stored.Canonical = 1;
  InterfaceTable before = harness.model().Interfaces;
  EXPECT_EQ(harness.RunDialog(InterfaceDialogProc, kDialog), DID_CANCEL);
  EXPECT_TRUE(SameInterfaces(harness.model().Interfaces, before));
}

// Activate or Deactivate of another adapter than the one last edited starts
// from cleared fields: nothing of the earlier adapter's entry is carried over
// (Deactivate has no defaults of its own, so "1500" comes from the clearing).
class InterfaceOtherAdapter : public testing::TestWithParam<const char*> {};

TEST_P(InterfaceOtherAdapter, StartsFromClearedFields) {
  kadetest::DialogHarness harness(std::string(R"(
    dialog 100
    press 111
    expect 101 text "10.1.1.1"
    expect 112 checked
    expect 132 value 6
    select 128 1
    press )") + GetParam() + R"(
    expect 101 text ""
    expect 103 text ""
    expect 133 text "1500"
    expect 132 value 0
    expect 112 unchecked
    expect 117 unchecked
    press 2
  )");
  InterfaceEntry& stored = tcpiptest::PutInterface(harness.model(), 0, "0", 1);
  stored.Bridge = 1;
  stored.Canonical = 1;
  stored.Metric = "6";
  stored.Mtu = "576";
  EXPECT_EQ(harness.RunDialog(InterfaceDialogProc, kDialog), DID_CANCEL);
}

INSTANTIATE_TEST_SUITE_P(Commands, InterfaceOtherAdapter, testing::Values("111", "129"));

// Each field that Set checks, reached through the dialog: the message it
// gives, and nothing stored.
struct FieldCase {
  const char* name;
  const char* steps;  // typed after Activate of adapter 0 with address and netmask filled in
  const char* message;
};

void PrintTo(const FieldCase& c, std::ostream* os) { *os << c.name; }

class InterfaceFields : public testing::TestWithParam<FieldCase> {};

TEST_P(InterfaceFields, RefusedSetStoresNothing) {
  const FieldCase& c = GetParam();
  kadetest::DialogHarness harness(std::string(R"(
    dialog 100
    press 111
    type 101 10.1.1.1
    type 103 255.0.0.0
  )") + c.steps + "\npress 130\nanswer ok\npress 2\n");
  tcpiptest::PutInterface(harness.model(), 0, "1", 1);
  InterfaceTable before = harness.model().Interfaces;
  EXPECT_EQ(harness.RunDialog(InterfaceDialogProc, kDialog), DID_CANCEL);
  EXPECT_THAT(tcpiptest::Messages(harness.transcript()), ElementsAre(c.message));
  EXPECT_TRUE(SameInterfaces(harness.model().Interfaces, before));
  EXPECT_EQ(harness.model().InterfaceCount, 1);
}

INSTANTIATE_TEST_SUITE_P(Checks, InterfaceFields,
                         testing::Values(FieldCase{"AddressForm", "type 101 1234", "4010/4922"},
                                         FieldCase{"AddressParts", "type 101 1.2.3", "4010/4895"},
                                         FieldCase{"NetmaskEmpty", "type 103 \"\"", "4010/4914"},
                                         FieldCase{"NetmaskLeadingDot", "type 103 .255.0.0", "4010/4917"},
                                         FieldCase{"BroadcastDoubleDot", "type 104 10..1.255", "4010/4915"},
                                         FieldCase{"BroadcastTrailingDot", "type 104 10.1.1.255.", "4010/4918"},
                                         FieldCase{"DestinationTooLarge", "type 105 10.1.1.256", "4010/4894"},
                                         FieldCase{"DestinationLetter", "type 105 10.1.1.x", "4010/4908"},
                                         FieldCase{"MetricAbove15", "spin 132 16", "4010/4902"},
                                         FieldCase{"MtuNegative", "type 133 -1", "4010/4907"},
                                         // The first failing field decides; later ones are not looked at.
                                         FieldCase{"FirstFailureOnly", "type 101 1.2.3\ntype 103 \"\"", "4010/4895"}),
                         [](const testing::TestParamInfo<FieldCase>& info) { return info.param.name; });

// The largest values the checks let through are stored: an MTU of 9999 (the
// field holds four characters) and a metric of 15.
TEST(InterfaceDialog, HighestMtuAndMetricAreStored) {
  kadetest::DialogHarness harness(R"(
    dialog 100
    press 111
    type 101 10.1.1.5
    type 103 255.255.255.0
    spin 132 15
    type 133 9999
    press 130
    answer ok 4880
    press 1
  )");
  EXPECT_EQ(harness.RunDialog(InterfaceDialogProc, kDialog), DID_OK);
  EXPECT_THAT(tcpiptest::Messages(harness.transcript()), ElementsAre("4040/4880"));
  ASSERT_EQ(harness.model().InterfaceCount, 1);
  EXPECT_EQ(harness.model().Interfaces.Entries[0].Mtu, "9999");
  EXPECT_EQ(harness.model().Interfaces.Entries[0].Metric, "15");
}

// The fields belong to the adapter of the last Activate: with another line
// selected since then, Set refuses instead of storing under the new number.
TEST(InterfaceDialog, SelectionChangedBeforeSetIsRefused) {
  kadetest::DialogHarness harness(R"(
    dialog 100
    select 128 1
    press 111
    type 101 10.7.7.7
    type 103 255.0.0.0
    select 128 2
    press 130
    answer ok 4887
    select 128 1
    press 130
    answer ok 4880
    press 1
  )");
  EXPECT_EQ(harness.RunDialog(InterfaceDialogProc, kDialog), DID_OK);
  EXPECT_THAT(tcpiptest::Messages(harness.transcript()), ElementsAre("4040/4887", "4040/4880"));
  EXPECT_EQ(harness.model().InterfaceCount, 1);
  EXPECT_EQ(harness.model().Interfaces.Entries[0].Interface, "1");
  EXPECT_EQ(harness.model().Interfaces.Entries[0].Address, "10.7.7.7");
  EXPECT_EQ(harness.model().Interfaces.Entries[1].InUse, 0);
}

// A table read with an entry that is not counted (here an unknown adapter
// number in slot 0) puts a counted entry where a new one would go; Set for
// a new adapter must not overwrite it.
TEST(InterfaceDialog, NewEntryNeverOverwritesAnotherAdapter) {
  kadetest::DialogHarness harness(R"(
    dialog 100
    select 128 2
    press 111
    type 101 10.4.4.4
    type 103 255.0.0.0
    press 130
    answer ok 4880
    press 1
  )");
  tcpiptest::PutInterface(harness.model(), 0, "7", 1, "10.7.7.7");
  tcpiptest::PutInterface(harness.model(), 1, "0", 1, "10.0.0.1");
  EXPECT_EQ(harness.RunDialog(InterfaceDialogProc, kDialog), DID_OK);
  EXPECT_EQ(harness.model().InterfaceCount, 2);
  EXPECT_EQ(harness.model().Interfaces.Entries[1].Interface, "0");
  EXPECT_EQ(harness.model().Interfaces.Entries[1].Address, "10.0.0.1");
  EXPECT_EQ(harness.model().Interfaces.Entries[0].Interface, "2");
  EXPECT_EQ(harness.model().Interfaces.Entries[0].Address, "10.4.4.4");
}

// After a successful Set, what is typed is not stored by OK.
TEST(InterfaceDialog, TypingAfterSetIsNotStored) {
  kadetest::DialogHarness harness(R"(
    dialog 100
    press 111
    type 101 10.5.5.5
    type 103 255.0.0.0
    press 130
    answer ok
    type 101 10.6.6.6
    press 1
  )");
  EXPECT_EQ(harness.RunDialog(InterfaceDialogProc, kDialog), DID_OK);
  EXPECT_EQ(harness.model().Interfaces.Entries[0].Address, "10.5.5.5");
  EXPECT_THAT(tcpiptest::Messages(harness.transcript()), ElementsAre("4040/4880"));
}

}  // namespace
