// The address table and address entry dialogs: adding, changing and deleting
// entries, the checks of an entry, the protection of addresses the protocol
// list uses, and the Cancel that sets everything back.
#include "dialogs/netbios/address_table.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "config/model.h"
#include "dialogs/netbios/address_entry.h"
#include "dialogs/netbios/address_hub.h"
#include "dialogs/netbios/netbios_test_support.h"
#include "dialogs/netbios/protocol_list.h"
#include "support/dialog_harness.h"

using netbiostest::Blanks;
using netbiostest::Messages;
using netbiostest::Opened;
using netbiostest::Paddrs;
using netbiostest::PlistAddrs;
using netbiostest::PutAddress;
using netbiostest::PutListEntry;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::IsEmpty;

namespace {

// Dialog ids: they are passed to RunDialog, and the scripts name the same numbers in their "dialog
// 1500" and "dialog 800" steps.
constexpr ULONG kTable = 1500;
constexpr ULONG kEntry = 800;

// Walks from the hub through both tables. Deleting 0.A is first refused with 4940 because the host
// entry in the list uses it, and the table keeps its 2 lines. The script then removes 0.A from
// that entry in dialog 600, picks 1.B in dialog 1000 instead, and returns to the address table,
// where the same delete is now only asked about (4888) and goes through.
TEST(AddressTable, EntryUsedByTheProtocolListIsKeptUntilTheReferenceIsGone) {
  kadetest::DialogHarness harness(R"(
    dialog 1100
    press 1
    dialog 1500
    select 1502 0
    press 1508
    answer ok 4940
    dialog 1500
    expect 1502 items 2
    press 1517
    dialog 1100
    click 1103
    press 1
    dialog 1600
    select 1502 0
    press 1507
    dialog 600
    select 613 0
    press 614
    answer yes 4888
    dialog 600
    expect 615 disabled
    press 4509
    dialog 1000
    select 1010 1
    press 1
    dialog 600
    press 1
    dialog 1600
    press 1517
    dialog 1100
    click 1102
    press 1
    dialog 1500
    select 1502 0
    press 1508
    answer yes 4888
    dialog 1500
    expect 1502 items 1
    press 1517
    dialog 1100
    press 303
  )");
  PutAddress(harness.model(), 0, "0.A");
  PutAddress(harness.model(), 1, "1.B");
  PutListEntry(harness.model(), 0, 'H', "10.1.1.1", {"0.A"});

  EXPECT_EQ(harness.RunDialog(AddressHubProc, 1100), 303u);
  // Leftover steps would mean that the dialogs closed before the script was played out, in which
  // case the checks below would prove little.
  EXPECT_FALSE(harness.StepsRemain());
  // The second number is the one the answer steps name. The same question, 4888, comes with 4071
  // when a list element is deleted and with 4075 when an address is deleted.
  EXPECT_THAT(Messages(harness.transcript()), ElementsAre("4010/4940", "4071/4888", "4075/4888"));
  EXPECT_THAT(Paddrs(harness.model().Netbios.Addresses), ElementsAre("1.B"));
  EXPECT_THAT(PlistAddrs(harness.model().Netbios.ProtocolList.Entries[0]), ElementsAre("1.B"));
}

TEST(AddressTable, DeletingMovesLaterEntriesUpAndTheLastDeleteDisablesEditing) {
  kadetest::DialogHarness harness(R"(
    dialog 1500
    select 1502 1
    press 1508
    answer no 4888
    dialog 1500
    expect 1502 items 3
    select 1502 1
    press 1508
    answer yes 4888
    dialog 1500
    expect 1502 items 2
    select 1502 0
    press 1508
    answer yes
    dialog 1500
    select 1502 0
    press 1508
    answer yes
    dialog 1500
    expect 1502 items 0
    expect 1507 disabled
    expect 1508 disabled
    press 1505
    dialog 800
    spin 807 2
    type 406 CCC
    type 902 10.1.1.5
    type 817 "back again"
    press 1
    dialog 1500
    expect 1507 enabled
    press 1517
  )");
  PutAddress(harness.model(), 0, "0.A");
  PutAddress(harness.model(), 1, "1.BB");
  PutAddress(harness.model(), 2, "2.CCC", "10.1.1.3", "the third");

  EXPECT_EQ(harness.RunDialog(AddressTableProc, kTable), 1517u);
  EXPECT_FALSE(harness.StepsRemain());
  // The new entry goes into slot 0, the first one freed, and takes its own comment rather than the
  // one the deleted 2.CCC had.
  EXPECT_THAT(Paddrs(harness.model().Netbios.Addresses), ElementsAre("2.CCC"));
  EXPECT_EQ(harness.model().Netbios.Addresses.Entries[0].Comments.str(), "back again");
  auto list = harness.ControlAtEnd(kTable, 1502);
  ASSERT_TRUE(list);
  // A line is one blank, the address padded to 21 characters and the comment padded to 61: 5 + 16
  // for "2.CCC" and 10 + 51 for "back again".
  EXPECT_THAT(list->items, ElementsAre(" 2.CCC" + Blanks(16) + "back again" + Blanks(51)));
}

// Checks that a delete moves the whole entry and not just its name: 2.CCC goes from slot 2 to slot
// 1 together with its user address and comment.
TEST(AddressTable, ThirdEntryTakesTheSecondLineAfterADelete) {
  kadetest::DialogHarness harness(R"(
    dialog 1500
    select 1502 1
    press 1508
    answer yes
    dialog 1500
    press 1517
  )");
  PutAddress(harness.model(), 0, "0.A");
  PutAddress(harness.model(), 1, "1.BB");
  PutAddress(harness.model(), 2, "2.CCC", "10.1.1.3", "the third");
  harness.RunDialog(AddressTableProc, kTable);
  EXPECT_THAT(Paddrs(harness.model().Netbios.Addresses), ElementsAre("0.A", "2.CCC"));
  EXPECT_EQ(harness.model().Netbios.Addresses.Entries[1].Uaddr.str(), "10.1.1.3");
  // The slot the last entry moved out of has to be freed, or 2.CCC would be in the table twice.
  EXPECT_EQ(harness.model().Netbios.Addresses.Entries[2].InUse, 0);
  auto list = harness.ControlAtEnd(kTable, 1502);
  ASSERT_TRUE(list);
  ASSERT_EQ(list->items.size(), 2u);
  EXPECT_EQ(list->items[1], " 2.CCC" + Blanks(16) + "the third" + Blanks(52));
}

// A changed protocol address is carried into the protocol list; Cancel of
// the table puts back the entries and the references they had at opening,
// however deletes have moved the entries and renames have passed names on.
TEST(AddressTable, ChangedProtocolAddressReachesTheListAndCancelSetsItBack) {
  // The steps run once dialog 1500 is open, and the ending closes it with 1517 (keep) or 1518
  // (cancel, then confirm). The reference lists are the expected addresses of protocol list
  // entries 0 and 1.
  struct Case {
    const char* name;
    std::string steps;
    const char* ending;
    std::vector<std::string> paddrs;
    std::vector<std::string> defaultRefs, hostRefs;
  };
  // The entry dialog shows an address in two parts, so 1.B appears as 1 in the spin button and B
  // in the text field. Setting 5 and C gives 5.C, and the table must come back with the changed
  // line still selected.
  const char* renameBToC = R"(
    select 1502 1
    press 1507
    dialog 800
    expect 807 value 1
    expect 406 text B
    spin 807 5
    type 406 C
    press 1
    dialog 1500
    expect 1502 selected 1
  )";
  // 2.Z can take the name 1.B only because the first rename has released it. Cancel cannot simply
  // replay the renames backwards by name in the order they were made: 5.C to 1.B would give two
  // references named 1.B, and 1.B to 2.Z would then turn both into 2.Z.
  const std::string renameThenSwap = renameBToC + std::string(R"(
    select 1502 2
    press 1507
    dialog 800
    spin 807 1
    type 406 B
    press 1
    dialog 1500
  )");
  // No list entry uses 0.A, so this delete is not refused. It moves 1.B to slot 0 and 2.Z to slot
  // 1.
  const char* deleteUnused = R"(
    select 1502 0
    press 1508
    answer yes
    dialog 1500
  )";
  // Kept and cancelled runs share the same steps, so they differ only in the ending. In the last
  // case typing Q over B turns 1.B, now in slot 0, into 1.Q; Cancel must bring back 0.A as well as
  // the old name and the references to it.
  const Case cases[] = {
      {"RenameKept", renameBToC, "press 1517", {"0.A", "5.C", "2.Z"}, {"5.C", "2.Z"}, {"5.C"}},
      {"RenameCancelled", renameBToC, "press 1518\nanswer yes 4923", {"0.A", "1.B", "2.Z"}, {"1.B", "2.Z"}, {"1.B"}},
      // 1.B becomes 5.C, then 2.Z takes the name 1.B: the references part again.
      {"SwapKept", renameThenSwap, "press 1517", {"0.A", "5.C", "1.B"}, {"5.C", "1.B"}, {"5.C"}},
      {"SwapCancelled", renameThenSwap, "press 1518\nanswer yes", {"0.A", "1.B", "2.Z"}, {"1.B", "2.Z"}, {"1.B"}},
      // After a delete the entries sit one slot higher than in the edit copy.
      {"DeleteThenRenameCancelled",
       (std::string(deleteUnused) + R"(
    select 1502 0
    press 1507
    dialog 800
    type 406 Q
    press 1
    dialog 1500
  )"),
       "press 1518\nanswer yes",
       {"0.A", "1.B", "2.Z"},
       {"1.B", "2.Z"},
       {"1.B"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case gets its own harness and so starts from a fresh model. The step strings end with
    // a line break, which puts the ending on a line of its own.
    kadetest::DialogHarness harness(std::string("dialog 1500\n") + c.steps + c.ending + "\n");
    PutAddress(harness.model(), 0, "0.A");
    PutAddress(harness.model(), 1, "1.B");
    PutAddress(harness.model(), 2, "2.Z");
    // 1.B is used by both list entries, so a rename has to reach more than one place, while 2.Z is
    // used only here and must stay distinct from it.
    PutListEntry(harness.model(), 0, 'D', "", {"1.B", "2.Z"});
    PutListEntry(harness.model(), 1, 'H', "10.1.1.1", {"1.B"});
    harness.RunDialog(AddressTableProc, kTable);
    EXPECT_FALSE(harness.StepsRemain());
    EXPECT_THAT(Paddrs(harness.model().Netbios.Addresses), ElementsAreArray(c.paddrs));
    EXPECT_THAT(PlistAddrs(harness.model().Netbios.ProtocolList.Entries[0]), ElementsAreArray(c.defaultRefs));
    EXPECT_THAT(PlistAddrs(harness.model().Netbios.ProtocolList.Entries[1]), ElementsAreArray(c.hostRefs));
  }
}

// Answering no to 4923 returns to the dialog without undoing anything: the list still has 0 items,
// and leaving with 1517 then keeps the delete.
TEST(AddressTable, CancelAnsweredNoKeepsTheDialogAndItsEdits) {
  kadetest::DialogHarness harness(R"(
    dialog 1500
    select 1502 0
    press 1508
    answer yes
    dialog 1500
    press 1518
    answer no 4923
    dialog 1500
    expect 1502 items 0
    press 1517
  )");
  PutAddress(harness.model(), 0, "0.A");
  EXPECT_EQ(harness.RunDialog(AddressTableProc, kTable), 1517u);
  EXPECT_EQ(harness.model().Netbios.Addresses.Entries[0].InUse, 0);
}

// A full table or list offers no sixteenth slot: Add is refused with a
// message and nothing is opened or written.
TEST(NetbiosTables, AddToAFullTableIsRefused) {
  struct Case {
    PFNWP proc;
    ULONG dialog;
    const char* message;
  };
  // Both dialogs use the same ids for Add (1505), for closing (1517) and for the list (1502), so
  // one script serves both; only the message differs.
  const Case cases[] = {{AddressTableProc, kTable, "4010/4972"}, {ProtocolListProc, 1600, "4010/4973"}};
  for (const Case& c : cases) {
    kadetest::DialogHarness harness("press 1505\nanswer ok\npress 1517\n");
    // Both tables are filled whichever dialog is tested, with the names 0.N to 14.N, and every
    // list entry refers to an address that exists.
    for (int i = 0; i < kTableSlots; ++i) {
      std::string paddr = std::to_string(i) + ".N";
      PutAddress(harness.model(), i, paddr.c_str());
      PutListEntry(harness.model(), i, 'H', "10.1.1.1", {paddr.c_str()});
    }
    // Taken after the tables are filled and before the dialog runs, so the byte compare below
    // covers both tables and not only the one under test.
    const NetbiosPart before = harness.model().Netbios;
    EXPECT_EQ(harness.RunDialog(c.proc, c.dialog), 1517u);
    EXPECT_THAT(Messages(harness.transcript()), ElementsAre(c.message));
    // The table dialog is the only one opened, which shows that Add is refused before an entry
    // dialog comes up.
    EXPECT_THAT(Opened(harness.transcript()), ElementsAre(c.dialog));
    EXPECT_EQ(std::memcmp(&harness.model().Netbios, &before, sizeof before), 0);
    EXPECT_EQ(harness.ControlAtEnd(c.dialog, 1502)->items.size(), 15u);
  }
}

// After a delete no line is selected: Change and Delete then say so.
TEST(AddressTable, ChangeAndDeleteWithoutSelectionChangeNothing) {
  // The first 1508 works without a select step because a line is already selected when the table
  // opens; it removes 0.A. After that nothing is selected, and both buttons answer with 4887 while
  // 1.B stays.
  kadetest::DialogHarness harness(R"(
    dialog 1500
    press 1508
    answer yes
    dialog 1500
    expect 1502 selected none
    press 1507
    answer ok 4887
    dialog 1500
    press 1508
    answer ok 4887
    dialog 1500
    press 1517
  )");
  PutAddress(harness.model(), 0, "0.A");
  PutAddress(harness.model(), 1, "1.B");
  EXPECT_EQ(harness.RunDialog(AddressTableProc, kTable), 1517u);
  EXPECT_FALSE(harness.StepsRemain());
  EXPECT_THAT(Messages(harness.transcript()), ElementsAre("4075/4888", "4040/4887", "4075/4887"));
  EXPECT_THAT(Paddrs(harness.model().Netbios.Addresses), ElementsAre("1.B"));
}

// The checks of OK run in a fixed order; the first failure shows its message,
// stores nothing and leaves the dialog open. Each case types its fields and
// presses OK once, then cancels.
TEST(AddressEntry, ChecksRunInOrderAndStoreNothingOnFailure) {
  // The steps fill only the fields the case needs; the others keep what the Add dialog opens with,
  // such as 0 in the spin button.
  struct Case {
    const char* steps;
    const char* message;  // "" when OK is accepted
  };
  // Each refused case gives valid values to the fields checked earlier, so the message belongs to
  // the field under test. Duplicates are judged on the full address: TAKEN with the default 0
  // clashes with 0.TAKEN, while 1 and TAKEN make 1.TAKEN and pass. The last case shows that 15 and
  // a name of 16 characters are still allowed.
  const Case cases[] = {
      {"spin 807 99\ntype 406 A\ntype 902 10.1.1.1", "4010/4903"},
      {"spin 807 -1\ntype 406 A\ntype 902 10.1.1.1", "4010/4903"},
      {"type 902 10.1.1.1", "4010/4897"},
      {"type 406 A-B\ntype 902 10.1.1.1", "4010/4935"},
      {"type 406 .AB\ntype 902 10.1.1.1", "4010/4919"},
      {"type 406 TAKEN\ntype 902 10.1.1.1", "4010/4945"},
      {"type 406 taken\ntype 902 10.1.1.1", ""},  // letter case counts
      {"spin 807 1\ntype 406 TAKEN\ntype 902 10.1.1.1", ""},
      {"type 406 A\ntype 404 *B\ntype 902 10.1.1.1", "4010/4892"},
      {"type 406 A", "4010/4897"},
      {"type 406 A\ntype 902 10.1.1", "4010/4895"},
      {"type 406 A\ntype 902 10.1.1.1\ntype 903 10.1.1.", "4010/4918"},
      {"type 406 A\ntype 902 10.1.1.1\ntype 812 255.255.256.0", "4010/4894"},
      {"spin 807 15\ntype 406 ABCDEFGHIJKLMNOP\ntype 404 BCAST\ntype 902 10.1.1.1\n"
       "type 903 10.1.1.255\ntype 812 255.255.255.0\ntype 817 a comment",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.steps);
    // An empty message decides both the script and the result. A refused OK is followed by an
    // answer, the dialog still being open, and a Cancel, so the run ends with DID_CANCEL.
    bool accepted = *c.message == '\0';
    kadetest::DialogHarness harness(std::string("dialog 800\n") + c.steps + "\npress 1\n" +
                                    (accepted ? "" : "answer ok\ndialog 800\npress 2\n"));
    PutAddress(harness.model(), 0, "0.TAKEN");
    PutListEntry(harness.model(), 0, 'D', "", {"0.TAKEN"});
    AddressEditRecord addressEdit{};
    // The caller chooses the slot. Slot 0 holds 0.TAKEN, so the new entry has to go into slot 1,
    // where the checks below look for it.
    addressEdit.Slot = 1;
    const NetbiosPart before = harness.model().Netbios;

    EXPECT_EQ(harness.RunDialog(AddressEntryAddProc, kEntry, &addressEdit), accepted ? DID_OK : DID_CANCEL);
    EXPECT_FALSE(harness.StepsRemain());
    if (!accepted) {
      EXPECT_THAT(Messages(harness.transcript()), ElementsAre(c.message));
      EXPECT_EQ(std::memcmp(&harness.model().Netbios, &before, sizeof before), 0);
      // The record is how the dialog hands the new address and comment back to its caller, so
      // after a refusal it must still be empty.
      EXPECT_TRUE(addressEdit.Paddr.empty());
      continue;
    }
    EXPECT_THAT(Messages(harness.transcript()), IsEmpty());
    const AddressEntry& entry = harness.model().Netbios.Addresses.Entries[1];
    EXPECT_EQ(entry.InUse, 1);
    EXPECT_EQ(addressEdit.Paddr.str(), entry.Paddr.str());
    EXPECT_EQ(addressEdit.Comments.str(), entry.Comments.str());
    EXPECT_EQ(harness.model().Netbios.Addresses.Entries[0].Paddr.str(), "0.TAKEN");
  }
}

// Runs two dialogs on one model: Add stores an entry in slot 0, then Change opens the same slot
// and has to show what was stored.
TEST(AddressEntry, StoresEveryFieldAndTheChangeVariantShowsThemAgain) {
  kadetest::DialogHarness harness(R"(
    dialog 800
    spin 807 15
    type 406 ABCDEFGHIJKLMNOP
    type 404 BCAST
    type 902 10.1.1.1
    type 903 10.1.1.255
    type 812 255.255.255.0
    press 1
  )");
  AddressEditRecord addressEdit{};
  ASSERT_EQ(harness.RunDialog(AddressEntryAddProc, kEntry, &addressEdit), DID_OK);
  // A reference into the model, not a copy, so the checks at the end see what the second run has
  // written.
  const AddressEntry& entry = harness.model().Netbios.Addresses.Entries[0];
  EXPECT_EQ(entry.Paddr.str(), "15.ABCDEFGHIJKLMNOP");
  // The spin number is put before the broadcast name too. The families and Agn below are filled in
  // by the dialog, as the script types none of them.
  EXPECT_EQ(entry.PaddrBcast.str(), "15.BCAST");
  EXPECT_EQ(entry.PaddrAf.str(), "nb");
  EXPECT_EQ(entry.UaddrAf.str(), "inet");
  EXPECT_EQ(entry.Uaddr.str(), "10.1.1.1");
  EXPECT_EQ(entry.UaddrBcast.str(), "10.1.1.255");
  EXPECT_EQ(entry.Smask.str(), "255.255.255.0");
  EXPECT_EQ(entry.Aaf.str(), "inet");
  EXPECT_EQ(entry.Agn, 1);
  // A comment left empty is stored as this text; the second run expects an empty field, so the
  // dialog has to turn it back.
  EXPECT_EQ(entry.Comments.str(), "(none)");

  // The empty comment comes back empty; keeping the name is no duplicate.
  harness.UseScript(R"(
    dialog 800
    expect 807 value 15
    expect 406 text ABCDEFGHIJKLMNOP
    expect 404 text BCAST
    expect 902 text 10.1.1.1
    expect 903 text 10.1.1.255
    expect 812 text 255.255.255.0
    expect 817 text ""
    type 902 10.1.1.2
    press 1
  )");
  // A cleared record again means slot 0. Its texts are empty, so the values the script expects can
  // only come from the model.
  addressEdit = AddressEditRecord{};
  EXPECT_EQ(harness.RunDialog(AddressEntryChangeProc, kEntry, &addressEdit), DID_OK);
  EXPECT_FALSE(harness.StepsRemain());
  EXPECT_THAT(Messages(harness.transcript()), IsEmpty());
  EXPECT_EQ(entry.Uaddr.str(), "10.1.1.2");
  EXPECT_EQ(entry.Paddr.str(), "15.ABCDEFGHIJKLMNOP");
}

// The longest user address the field and the address check let through:
// 19 characters (four parts of digits, each worth at most 255) are stored whole.
TEST(AddressEntry, NineteenCharacterUserAddressIsStoredWhole) {
  // Four parts of 4 digits and 3 dots make 19 characters. Leading zeros add length but not value,
  // so 0255 passes as 255, and the text is stored as typed, zeros included.
  kadetest::DialogHarness harness(R"(
    dialog 800
    type 406 A
    type 902 0010.0001.0001.0255
    press 1
  )");
  AddressEditRecord addressEdit{};
  ASSERT_EQ(harness.RunDialog(AddressEntryAddProc, kEntry, &addressEdit), DID_OK);
  EXPECT_THAT(Messages(harness.transcript()), IsEmpty());
  EXPECT_EQ(harness.model().Netbios.Addresses.Entries[0].Uaddr.str(), "0010.0001.0001.0255");
}

// A refused field after a valid new name, then Cancel: the entry, its line
// and the protocol list are as before.
TEST(AddressEntry, CancelAfterARefusalLeavesEntryLineAndListAlone) {
  // The new name 1.NEW passes its checks before 10.1.1 is refused, so an entry or list changed too
  // early would show here. The table is left with 1517 and not with its own Cancel, which would
  // set such a change back and hide it.
  kadetest::DialogHarness harness(R"(
    dialog 1500
    select 1502 0
    press 1507
    dialog 800
    spin 807 1
    type 406 NEW
    type 902 10.1.1
    press 1
    answer ok 4895
    dialog 800
    press 2
    dialog 1500
    press 1517
  )");
  PutAddress(harness.model(), 0, "0.OLD", "10.1.1.1", "old entry");
  PutListEntry(harness.model(), 0, 'D', "", {"0.OLD"});
  EXPECT_EQ(harness.RunDialog(AddressTableProc, kTable), 1517u);
  EXPECT_THAT(Paddrs(harness.model().Netbios.Addresses), ElementsAre("0.OLD"));
  EXPECT_EQ(harness.model().Netbios.Addresses.Entries[0].Uaddr.str(), "10.1.1.1");
  EXPECT_THAT(PlistAddrs(harness.model().Netbios.ProtocolList.Entries[0]), ElementsAre("0.OLD"));
  // The line has to be the old one as well, since the table could show 1.NEW even with the model
  // unchanged.
  EXPECT_THAT(harness.ControlAtEnd(kTable, 1502)->items, ElementsAre(" 0.OLD" + Blanks(16) + "old entry" + Blanks(52)));
}

}  // namespace
