// The protocol list, list entry and protocol address dialogs: entry types
// and the single default entry, protocol addresses and their families, the
// fifteen-element Plist, and the Cancels that put entries back.
#include "dialogs/netbios/protocol_list.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "config/model.h"
#include "dialogs/netbios/list_entry.h"
#include "dialogs/netbios/netbios_test_support.h"
#include "dialogs/netbios/protocol_address.h"
#include "support/dialog_harness.h"

using netbiostest::Blanks;
using netbiostest::Messages;
using netbiostest::PlistAddrs;
using netbiostest::PutAddress;
using netbiostest::PutListEntry;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

// The ids that the "dialog" lines of the scripts name; RunDialog gets the one to start with.
constexpr ULONG kList = 1600;
constexpr ULONG kEntry = 600;
constexpr ULONG kAddress = 1000;

// Adds an "nb" protocol address by picking name N of the address list.
std::string AddNbAddress(int name) {
  return "press 4509\ndialog 1000\nselect 1010 " + std::to_string(name) + "\npress 1\ndialog 600\n";
}

TEST(ProtocolList, DefaultTypeIsOfferedOnlyWhileNoDefaultEntryExists) {
  kadetest::DialogHarness harness(R"(
    dialog 1600
    press 1505
    dialog 600
    expect 603 disabled
    expect 605 checked
    expect 608 enabled
    press 2
    dialog 1600
    select 1502 0
    press 1508
    answer yes 4888
    dialog 1600
    expect 1507 disabled
    press 1505
    dialog 600
    expect 603 enabled
    expect 603 checked
    expect 608 disabled
  )" + AddNbAddress(0) + R"(
    press 1
    dialog 1600
    press 1505
    dialog 600
    expect 603 disabled
    click 604
    type 608 10.2.0.0
  )" + AddNbAddress(0) + R"(
    press 1
    dialog 1600
    expect 1502 selected none
    press 1517
  )");
  PutAddress(harness.model(), 0, "3.SERVER1");
  PutListEntry(harness.model(), 0, 'D', "", {"3.SERVER1"});

  EXPECT_EQ(harness.RunDialog(ProtocolListProc, kList), 1517u);
  EXPECT_FALSE(harness.StepsRemain());
  EXPECT_EQ(harness.model().Netbios.ProtocolList.Entries[0].TypeD, 1);
  EXPECT_EQ(harness.model().Netbios.ProtocolList.Entries[1].TypeN, 1);
  EXPECT_EQ(harness.model().Netbios.ProtocolList.Entries[1].Uaddr.str(), "10.2.0.0");
  EXPECT_EQ(harness.model().Netbios.ProtocolList.Entries[1].Af.str(), "inet");
  EXPECT_EQ(harness.model().DefaultListPresent, 1);
  EXPECT_THAT(harness.ControlAtEnd(kList, 1502)->items,
              ElementsAre(" default" + Blanks(62), " network" + Blanks(3) + "10.2.0.0" + Blanks(51)));
}

// Deleting the default entry clears DefaultListPresent at once: OK right
// after it, with no list entry dialog in between to recompute it, keeps it clear.
TEST(ProtocolList, DeletingTheDefaultEntryClearsDefaultListPresent) {
  kadetest::DialogHarness harness(R"(
    dialog 1600
    select 1502 0
    press 1508
    answer yes
    dialog 1600
    press 1517
  )");
  PutAddress(harness.model(), 0, "0.A");
  PutListEntry(harness.model(), 0, 'D', "", {"0.A"});
  PutListEntry(harness.model(), 1, 'H', "10.1.1.1", {"0.A"});
  harness.model().DefaultListPresent = 1;  // as the reader sets it for a type-D entry
  harness.RunDialog(ProtocolListProc, kList);
  EXPECT_FALSE(harness.StepsRemain());
  EXPECT_EQ(harness.model().DefaultListPresent, 0);
  EXPECT_EQ(harness.model().Netbios.ProtocolList.Entries[0].TypeH, 1);
  EXPECT_EQ(harness.model().Netbios.ProtocolList.Entries[1].InUse, 0);
}

TEST(ProtocolList, DeletingTheFirstOfThreeMovesTheOthersUpAndCancelBringsThemBack) {
  const char* script = R"(
    dialog 1600
    select 1502 0
    press 1508
    answer yes
    dialog 1600
    expect 1502 items 2
    press 1505
    dialog 600
    click 606
    type 608 10.3.0.0
  )";
  struct Case {
    const char* ending;
    std::vector<std::string> uaddrs;
    std::vector<std::string> afs;
    std::vector<std::string> firstPlist;
    Flag defaultPresent;
  };
  const Case cases[] = {
      {"press 1517", {"10.1.1.1", "10.2.0.0", "10.3.0.0"}, {"inet", "nb", "inet"}, {"0.A", "1.B"}, 0},
      // The edit copy gives every entry the family inet.
      {"press 1518\nanswer yes 4923", {"", "10.1.1.1", "10.2.0.0"}, {"inet", "inet", "inet"}, {"0.A"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ending);
    kadetest::DialogHarness harness(script + AddNbAddress(1) + "press 1\ndialog 1600\n" + c.ending + "\n");
    PutAddress(harness.model(), 0, "0.A");
    PutAddress(harness.model(), 1, "1.B");
    PutListEntry(harness.model(), 0, 'D', "", {"0.A"});
    PutListEntry(harness.model(), 1, 'H', "10.1.1.1", {"0.A", "1.B"});
    PutListEntry(harness.model(), 2, 'N', "10.2.0.0", {"1.B"});
    harness.model().Netbios.ProtocolList.Entries[2].Af = "nb";
    harness.RunDialog(ProtocolListProc, kList);
    EXPECT_FALSE(harness.StepsRemain());
    std::vector<std::string> uaddrs, afs;
    for (const ProtocolListEntry& entry : harness.model().Netbios.ProtocolList.Entries) {
      if (entry.InUse != 1) break;
      uaddrs.push_back(entry.Uaddr.str());
      afs.push_back(entry.Af.str());
    }
    EXPECT_EQ(uaddrs, c.uaddrs);
    EXPECT_EQ(afs, c.afs);
    EXPECT_EQ(PlistAddrs(harness.model().Netbios.ProtocolList.Entries[0]), c.firstPlist);
    EXPECT_EQ(harness.model().DefaultListPresent, c.defaultPresent);
  }
}

TEST(ProtocolList, CancelRestoresFifteenElementsWhole) {
  kadetest::DialogHarness harness(R"(
    dialog 1600
    press 1508
    answer yes
    dialog 1600
    press 1518
    answer yes
  )");
  PutAddress(harness.model(), 0, "0.A");
  ProtocolListEntry& entry = PutListEntry(harness.model(), 0, 'S', "10.4.0.0", {});
  for (int k = 0; k < kTableSlots; ++k) {
    entry.Plist[k].Af = "inet";
    entry.Plist[k].Addr = "10.0.0." + std::to_string(k);
  }
  const ProtocolListTable before = harness.model().Netbios.ProtocolList;
  EXPECT_EQ(harness.RunDialog(ProtocolListProc, kList), 1518u);
  EXPECT_EQ(std::memcmp(&harness.model().Netbios.ProtocolList, &before, sizeof before), 0);
}

TEST(ListEntry, OkNeedsAnAddressForOtherTypesAndAtLeastOneProtocolAddress) {
  kadetest::DialogHarness harness(R"(
    dialog 600
    click 605
    press 1
    answer ok 4911
    dialog 600
    type 608 10.1.1
    press 1
    answer ok 4895
    dialog 600
    type 608 10.1.1.7
    press 1
    answer ok 4924
    dialog 600
    press 2
  )");
  PutAddress(harness.model(), 0, "0.A");
  EntrySummary summary{};
  const NetbiosPart before = harness.model().Netbios;
  EXPECT_EQ(harness.RunDialog(ListEntryAddProc, kEntry, &summary), DID_CANCEL);
  EXPECT_FALSE(harness.StepsRemain());
  EXPECT_THAT(Messages(harness.transcript()), ElementsAre("4010/4911", "4010/4895", "4010/4924"));
  EXPECT_EQ(std::memcmp(&harness.model().Netbios, &before, sizeof before), 0);
}

// The user address field holds 19 characters, and leading zeros make a
// valid address that long: it is taken whole.
TEST(ListEntry, ANineteenCharacterUserAddressIsTakenWhole) {
  kadetest::DialogHarness harness("dialog 600\nclick 605\ntype 608 001.002.003.0000004\n" + AddNbAddress(0) +
                                  "press 1\n");
  PutAddress(harness.model(), 0, "0.A");
  EntrySummary summary{};
  summary.Slot = 0;
  EXPECT_EQ(harness.RunDialog(ListEntryAddProc, kEntry, &summary), DID_OK);
  EXPECT_FALSE(harness.StepsRemain());
  EXPECT_THAT(Messages(harness.transcript()), IsEmpty());
  EXPECT_EQ(harness.model().Netbios.ProtocolList.Entries[0].Uaddr.str(), "001.002.003.0000004");
  EXPECT_EQ(harness.model().Netbios.ProtocolList.Entries[0].TypeH, 1);
}

// A refused OK in the change variant, then Cancel: the entry keeps its
// address and its protocol addresses exactly.
TEST(ListEntry, ChangeCancelledAfterARefusedOkGivesTheEntryBack) {
  kadetest::DialogHarness harness(R"(
    dialog 600
    expect 605 checked
    expect 603 disabled
    expect 604 disabled
    expect 606 disabled
    expect 613 items 2
    type 608 10.9.9.9
    select 613 0
    press 614
    answer yes
    dialog 600
    select 613 0
    press 614
    answer yes
    dialog 600
    expect 615 disabled
    expect 614 disabled
    expect 4509 enabled
    press 1
    answer ok 4924
    dialog 600
    press 2
  )");
  PutAddress(harness.model(), 0, "0.A");
  PutAddress(harness.model(), 1, "1.B");
  PutListEntry(harness.model(), 0, 'H', "10.1.1.1", {"0.A", "1.B"});
  const ProtocolListTable before = harness.model().Netbios.ProtocolList;
  EntrySummary summary{};
  EXPECT_EQ(harness.RunDialog(ListEntryChangeProc, kEntry, &summary), DID_CANCEL);
  EXPECT_FALSE(harness.StepsRemain());
  EXPECT_EQ(std::memcmp(&harness.model().Netbios.ProtocolList, &before, sizeof before), 0);
}

TEST(ListEntry, ChangingADefaultEntryKeepsItsTypeAndNoAddress) {
  kadetest::DialogHarness harness(R"(
    dialog 600
    expect 603 checked
    expect 604 disabled
    expect 605 disabled
    expect 606 disabled
    expect 608 disabled
    expect 608 text ""
    select 613 0
    press 615
    dialog 1000
    expect 1009 text nb
    expect 1010 text 0.A
    select 1010 1
    press 1
    dialog 600
    expect 613 selected 0
    press 1
  )");
  PutAddress(harness.model(), 0, "0.A");
  PutAddress(harness.model(), 1, "1.B");
  PutListEntry(harness.model(), 0, 'D', "", {"0.A"});
  harness.model().Netbios.ProtocolList.Entries[0].Af = "nb";
  harness.model().DefaultListPresent = 0;
  EntrySummary summary{};
  EXPECT_EQ(harness.RunDialog(ListEntryChangeProc, kEntry, &summary), DID_OK);
  EXPECT_FALSE(harness.StepsRemain());
  EXPECT_THAT(PlistAddrs(harness.model().Netbios.ProtocolList.Entries[0]), ElementsAre("1.B"));
  EXPECT_EQ(harness.model().Netbios.ProtocolList.Entries[0].Af.str(), "inet");  // whatever it held before
  EXPECT_EQ(harness.model().Netbios.ProtocolList.Entries[0].TypeD, 1);
  EXPECT_EQ(harness.model().Netbios.ProtocolList.Entries[0].Uaddr.str(), "");
  EXPECT_EQ(harness.model().DefaultListPresent, 1);
  EXPECT_EQ(summary.TypeWord.str(), "default");
  EXPECT_THAT(harness.ControlAtEnd(kEntry, 613)->items, ElementsAre(" nb" + Blanks(8) + "1.B" + Blanks(66)));
}

// Sixteen lines: the first fifteen are stored in list order, the sixteenth
// has no element to go to.
TEST(ListEntry, SixteenLinesStoreFifteenElements) {
  std::string script = "dialog 600\nclick 605\ntype 608 10.1.1.1\n";
  for (int k = 0; k < 16; ++k) {
    script +=
        "press 4509\ndialog 1000\nselect 1009 1\ntype 1010 10.0.0." + std::to_string(k) + "\npress 1\ndialog 600\n";
  }
  script += "expect 613 items 16\npress 1\n";
  kadetest::DialogHarness harness(script);
  PutAddress(harness.model(), 0, "0.A");
  EntrySummary summary{};
  summary.Slot = 0;
  EXPECT_EQ(harness.RunDialog(ListEntryAddProc, kEntry, &summary), DID_OK);
  EXPECT_FALSE(harness.StepsRemain());
  const ProtocolListEntry& entry = harness.model().Netbios.ProtocolList.Entries[0];
  ASSERT_EQ(PlistAddrs(entry).size(), 15u);
  for (int k = 0; k < kTableSlots; ++k) {
    EXPECT_EQ(entry.Plist[k].Af.str(), "inet");
    EXPECT_EQ(entry.Plist[k].Addr.str(), "10.0.0." + std::to_string(k));
  }
  EXPECT_EQ(harness.model().Netbios.ProtocolList.Entries[1].InUse, 0);
  EXPECT_TRUE(harness.model().Netbios.ProtocolList.Entries[1].Plist[0].Af.empty());
}

// The family decides what the address list offers and whether a shown
// address stays.
TEST(ProtocolAddress, FamilySwitchesFillAndEmptyTheNameList) {
  struct Case {
    const char* name;
    PFNWP proc;
    const char* af;
    const char* addr;
    const char* steps;
    const char* storedAf;
    const char* storedAddr;
  };
  const Case cases[] = {
      {"AddStartsWithNbAndNames", ProtocolAddressAddProc, "", "", R"(
        expect 1009 text nb
        expect 1009 items 2
        expect 1010 items 2
        expect 1010 text ""
        select 1009 1
        expect 1010 items 0
        type 1010 10.1.1.1
        select 1009 0
        expect 1010 items 2
        expect 1010 text 10.1.1.1
        select 1010 1
      )",
       "nb", "1.B"},
      {"ChangeOfInetElement", ProtocolAddressChangeProc, "inet", "10.5.5.5", R"(
        expect 1009 text inet
        expect 1009 items 2
        expect 1010 items 0
        expect 1010 text 10.5.5.5
        select 1009 1
        expect 1009 text nb
        expect 1010 items 2
        expect 1010 text ""
        type 1010 10.6.6.6
        select 1009 0
        expect 1010 items 0
        expect 1010 text 10.6.6.6
      )",
       "inet", "10.6.6.6"},
      {"ChangeOfNbElement", ProtocolAddressChangeProc, "nb", "1.B", R"(
        expect 1009 text nb
        expect 1010 items 2
        expect 1010 text 1.B
        select 1009 1
        expect 1010 items 0
        expect 1010 text ""
        type 1010 10.7.7.7
      )",
       "inet", "10.7.7.7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kadetest::DialogHarness harness(std::string("dialog 1000\n") + c.steps + "\npress 1\n");
    PutAddress(harness.model(), 0, "0.A");
    PutAddress(harness.model(), 1, "1.B");
    // The dialog's record: the protocol address to change, the stored one
    // after OK.
    PlistElement current{};
    current.Af = c.af;
    current.Addr = c.addr;
    EXPECT_EQ(harness.RunDialog(c.proc, kAddress, &current), DID_OK);
    EXPECT_FALSE(harness.StepsRemain());
    EXPECT_THAT(Messages(harness.transcript()), IsEmpty());
    EXPECT_EQ(current.Af.str(), c.storedAf);
    EXPECT_EQ(current.Addr.str(), c.storedAddr);
  }
}

TEST(ProtocolAddress, OkRefusesUnknownFamiliesAndNames) {
  struct Case {
    const char* steps;
    const char* message;
  };
  const Case cases[] = {
      {"type 1009 \"\"", "4010/4896"},
      {"type 1009 NB\ntype 1010 0.A", "4010/4891"},
      {"type 1009 Inet\ntype 1010 10.1.1.1", "4010/4891"},
      {"type 1010 \"\"", "4010/4897"},
      {"type 1010 0.a", "4010/4939"},  // letter case counts
      {"type 1010 2.C", "4010/4939"},
      {"select 1009 1\ntype 1010 10.1.1", "4010/4895"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.steps);
    kadetest::DialogHarness harness(std::string("dialog 1000\n") + c.steps +
                                    "\npress 1\nanswer ok\ndialog 1000\npress 2\n");
    PutAddress(harness.model(), 0, "0.A");
    PlistElement current{};
    EXPECT_EQ(harness.RunDialog(ProtocolAddressAddProc, kAddress, &current), DID_CANCEL);
    EXPECT_FALSE(harness.StepsRemain());
    EXPECT_THAT(Messages(harness.transcript()), ElementsAre(c.message));
    EXPECT_TRUE(current.Af.empty());
  }
}

TEST(ProtocolAddress, EveryNbAddressIsRefusedWithAnEmptyAddressTable) {
  kadetest::DialogHarness harness(R"(
    dialog 1000
    expect 1010 items 0
    type 1010 0.A
    press 1
    answer ok 4939
    dialog 1000
    press 2
  )");
  PlistElement current{};
  EXPECT_EQ(harness.RunDialog(ProtocolAddressAddProc, kAddress, &current), DID_CANCEL);
  EXPECT_FALSE(harness.StepsRemain());
}

}  // namespace
