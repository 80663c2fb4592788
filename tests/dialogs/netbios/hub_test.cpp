// The NetBIOS address hub: a whole session that builds an address entry and
// a default protocol-list entry, the status items, the OK check and the
// Cancel that puts back everything the sub-dialogs changed.
#include "dialogs/netbios/address_hub.h"

#include <cstring>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "config/model.h"
#include "dialogs/netbios/address_entry.h"
#include "dialogs/netbios/address_table.h"
#include "dialogs/netbios/list_entry.h"
#include "dialogs/netbios/netbios_test_support.h"
#include "dialogs/netbios/protocol_address.h"
#include "dialogs/netbios/protocol_list.h"
#include "run/run_state.h"
#include "support/dialog_harness.h"

using netbiostest::Blanks;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

constexpr ULONG kHub = 1100;

TEST(AddressHub, SessionBuildsTheAddressEntryAndTheDefaultListEntry) {
  kadetest::DialogHarness harness(R"(
    dialog 1100
    expect 1102 checked
    expect 1103 disabled
    press 1
    dialog 1500
    expect 1507 disabled
    expect 1508 disabled
    press 1505
    dialog 800
    spin 807 3
    type 406 SERVER1
    type 902 10.1.1.9
    press 1
    dialog 1500
    expect 1502 items 1
    expect 1507 enabled
    press 1517
    dialog 1100
    expect 1103 enabled
    click 1103
    press 1
    dialog 1600
    press 1505
    dialog 600
    expect 603 checked
    expect 608 disabled
    expect 615 disabled
    press 4509
    dialog 1000
    expect 1009 text nb
    expect 1010 items 1
    select 1010 0
    press 1
    dialog 600
    expect 613 items 1
    expect 615 enabled
    press 1
    dialog 1600
    expect 1502 items 1
    press 1517
    dialog 1100
    expect 1103 checked
    press 303
  )");
  EXPECT_EQ(harness.RunDialog(AddressHubProc, kHub), 303u);
  EXPECT_FALSE(harness.StepsRemain());
  EXPECT_THAT(netbiostest::Messages(harness.transcript()), IsEmpty());

  const AddressEntry& address = harness.model().Netbios.Addresses.Entries[0];
  EXPECT_EQ(address.InUse, 1);
  EXPECT_EQ(address.Agn, 1);
  EXPECT_EQ(address.PaddrAf.str(), "nb");
  EXPECT_EQ(address.Paddr.str(), "3.SERVER1");
  EXPECT_EQ(address.PaddrBcast.str(), "");
  EXPECT_EQ(address.UaddrAf.str(), "inet");
  EXPECT_EQ(address.Uaddr.str(), "10.1.1.9");
  EXPECT_EQ(address.UaddrBcast.str(), "");
  EXPECT_EQ(address.Smask.str(), "");
  EXPECT_EQ(address.Aaf.str(), "inet");
  EXPECT_EQ(address.Comments.str(), "(none)");
  EXPECT_EQ(harness.model().Netbios.Addresses.Entries[1].InUse, 0);

  const ProtocolListEntry& entry = harness.model().Netbios.ProtocolList.Entries[0];
  EXPECT_EQ(entry.InUse, 1);
  EXPECT_EQ(entry.TypeD, 1);
  EXPECT_EQ(entry.TypeN + entry.TypeH + entry.TypeS, 0);
  EXPECT_EQ(entry.Af.str(), "inet");
  EXPECT_EQ(entry.Uaddr.str(), "");
  EXPECT_EQ(entry.Plist[0].Af.str(), "nb");
  EXPECT_EQ(entry.Plist[0].Addr.str(), "3.SERVER1");
  EXPECT_TRUE(entry.Plist[1].Af.empty());
  EXPECT_EQ(harness.model().Netbios.ProtocolList.Entries[1].InUse, 0);
  EXPECT_EQ(harness.model().DefaultListPresent, 1);

  // OK forgets the choice, so that the next opening starts on the address table.
  EXPECT_EQ(harness.model().Netbios.AddressHub.SelectedId, 0);
  EXPECT_EQ(harness.model().Netbios.AddressHub.ProtocolListChosen, 0);

  // The lines, at their columns, in the monospaced font.
  auto table = harness.ControlAtEnd(1500, 1502);
  ASSERT_TRUE(table);
  EXPECT_THAT(table->items, ElementsAre(" 3.SERVER1" + Blanks(12) + "(none)" + Blanks(55)));
  EXPECT_EQ(table->font, "10.System Monospaced");
  auto list = harness.ControlAtEnd(1600, 1502);
  ASSERT_TRUE(list);
  EXPECT_THAT(list->items, ElementsAre(" default" + Blanks(62)));
  EXPECT_EQ(list->font, "10.System Monospaced");
  auto addresses = harness.ControlAtEnd(600, 613);
  ASSERT_TRUE(addresses);
  EXPECT_THAT(addresses->items, ElementsAre(" nb" + Blanks(8) + "3.SERVER1" + Blanks(60)));
  EXPECT_EQ(addresses->font, "10.System Monospaced");

  auto status = [&](ULONG id) { return harness.ControlAtEnd(kHub, id)->text; };
  EXPECT_EQ(status(1105), harness.run().Texts.Configured.str());
  EXPECT_EQ(status(1106), harness.run().Texts.Configured.str());
}

TEST(AddressHub, EmptyTablesShowNotConfiguredAndOkIsAccepted) {
  kadetest::DialogHarness harness("dialog 1100\nexpect 1103 disabled\npress 303\n");
  EXPECT_EQ(harness.RunDialog(AddressHubProc, kHub), 303u);
  EXPECT_EQ(harness.ControlAtEnd(kHub, 1105)->text, harness.run().Texts.NotConfigured.str());
  EXPECT_EQ(harness.ControlAtEnd(kHub, 1106)->text, harness.run().Texts.NotConfigured.str());
}

TEST(AddressHub, AddressesWithoutProtocolListAreRefusedUntilCancelled) {
  kadetest::DialogHarness harness(R"(
    dialog 1100
    press 1
    dialog 1500
    press 1505
    dialog 800
    type 406 ALONE
    type 902 10.1.1.2
    press 1
    dialog 1500
    press 1517
    dialog 1100
    press 303
    answer ok 4946
    dialog 1100
    press 2
    answer yes 4923
  )");
  EXPECT_EQ(harness.RunDialog(AddressHubProc, kHub), DID_CANCEL);
  EXPECT_THAT(netbiostest::Messages(harness.transcript()), ElementsAre("4079/4946", "4000/4923"));
  EXPECT_EQ(harness.model().Netbios.Addresses.Entries[0].InUse, 0);
  EXPECT_TRUE(harness.model().Netbios.Addresses.Entries[0].Paddr.empty());
}

// Cancel answered No keeps every edit and the hub open; answered Yes it puts
// back both tables as they were at opening, although both sub-dialogs ended
// with OK, and forgets the choice.
TEST(AddressHub, CancelRestoresBothTablesAfterSubDialogsEndedWithOk) {
  kadetest::DialogHarness harness(R"(
    dialog 1100
    press 1
    dialog 1500
    select 1502 1
    press 1507
    dialog 800
    type 406 RENAMED
    press 1
    dialog 1500
    press 1505
    dialog 800
    type 406 ADDED
    type 902 10.1.1.3
    press 1
    dialog 1500
    press 1517
    dialog 1100
    click 1103
    press 1
    dialog 1600
    select 1502 0
    press 1508
    answer yes 4888
    dialog 1600
    press 1517
    dialog 1100
    press 2
    answer no
    dialog 1100
    press 2
    answer yes
  )");
  netbiostest::PutAddress(harness.model(), 0, "3.SERVER1", "10.1.1.9");
  netbiostest::PutAddress(harness.model(), 1, "4.OTHER", "10.1.1.8", "second one");
  netbiostest::PutListEntry(harness.model(), 0, 'D', "", {"3.SERVER1", "4.OTHER"});
  netbiostest::PutListEntry(harness.model(), 1, 'H', "10.2.2.2", {"4.OTHER"});
  const NetbiosPart before = harness.model().Netbios;

  EXPECT_EQ(harness.RunDialog(AddressHubProc, kHub), DID_CANCEL);
  EXPECT_FALSE(harness.StepsRemain());

  const NetbiosPart& after = harness.model().Netbios;
  EXPECT_EQ(std::memcmp(&after.Addresses, &before.Addresses, sizeof before.Addresses), 0);
  EXPECT_EQ(std::memcmp(&after.ProtocolList, &before.ProtocolList, sizeof before.ProtocolList), 0);
  EXPECT_EQ(after.AddressHub.SelectedId, 0);
  EXPECT_EQ(after.AddressHub.AddressTableChosen + after.AddressHub.ProtocolListChosen, 0);
  EXPECT_EQ(harness.model().DefaultListPresent, 1);
}

// Emptying the address table disables the protocol list choice and turns its
// status back; Cancel answered No then keeps the deletion, so OK finds no
// addresses left without a protocol list.
TEST(AddressHub, StatusFollowsTheTableAndCancelAnsweredNoKeepsTheEdits) {
  kadetest::DialogHarness harness(R"(
    dialog 1100
    expect 1103 enabled
    press 1
    dialog 1500
    select 1502 0
    press 1508
    answer yes 4888
    dialog 1500
    press 1517
    dialog 1100
    expect 1103 disabled
    press 2
    answer no 4923
    dialog 1100
    press 303
  )");
  netbiostest::PutAddress(harness.model(), 0, "3.SERVER1");
  EXPECT_EQ(harness.RunDialog(AddressHubProc, kHub), 303u);
  EXPECT_FALSE(harness.StepsRemain());
  EXPECT_THAT(netbiostest::Messages(harness.transcript()), ElementsAre("4075/4888", "4000/4923"));
  EXPECT_EQ(harness.model().Netbios.Addresses.Entries[0].InUse, 0);
  EXPECT_EQ(harness.ControlAtEnd(kHub, 1105)->text, harness.run().Texts.NotConfigured.str());
}

TEST(AddressHub, ChoiceIsRestoredAfterTheSubDialogAndClosingCancels) {
  kadetest::DialogHarness harness(R"(
    dialog 1100
    click 1103
    press 1
    dialog 1600
    press 1517
    dialog 1100
    expect 1103 checked
    expect 1102 unchecked
    close
    answer yes 4923
  )");
  netbiostest::PutAddress(harness.model(), 0, "3.SERVER1");
  EXPECT_EQ(harness.RunDialog(AddressHubProc, kHub), DID_CANCEL);
  EXPECT_FALSE(harness.StepsRemain());
  EXPECT_EQ(harness.model().Netbios.AddressHub.SelectedId, 0);
}

// Each dialog answers help with its own panel.
TEST(NetbiosDialogs, HelpShowsEachDialogsPanel) {
  // The records of the nested dialogs; the others have none.
  AddressEditRecord addressEdit{};
  EntrySummary summary{};
  PlistElement protocolAddress{};
  struct Case {
    PFNWP proc;
    ULONG dialog;
    ULONG panel;
    bool asksOnClose;  // the table dialogs and the hub confirm their Cancel
    void* record;
  };
  const Case cases[] = {
      {AddressHubProc, 1100, 10002, true, nullptr},
      {AddressTableProc, 1500, 10003, true, nullptr},
      {AddressEntryAddProc, 800, 10004, false, &addressEdit},
      {AddressEntryChangeProc, 800, 10004, false, &addressEdit},
      {ProtocolListProc, 1600, 10005, true, nullptr},
      {ListEntryAddProc, 600, 10006, false, &summary},
      {ListEntryChangeProc, 600, 10006, false, &summary},
      {ProtocolAddressAddProc, 1000, 10055, false, &protocolAddress},
      {ProtocolAddressChangeProc, 1000, 10071, false, &protocolAddress},
  };
  for (const Case& c : cases) {
    kadetest::DialogHarness harness(c.asksOnClose ? "help\nclose\nanswer yes 4923\n" : "help\nclose\n");
    harness.RunDialog(c.proc, c.dialog, c.record);
    EXPECT_FALSE(harness.StepsRemain()) << c.dialog;
    EXPECT_THAT(netbiostest::HelpPanels(harness.transcript()), ElementsAre(c.panel)) << c.dialog;
  }
}

}  // namespace
