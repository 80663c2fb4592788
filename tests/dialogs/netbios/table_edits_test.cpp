// Table operations of the address table and the protocol list: removing
// entries, edit copies and their restore, and protocol-list references.
#include <gtest/gtest.h>

#include <string>

#include "dialogs/netbios/address_table_edits.h"
#include "dialogs/netbios/protocol_address.h"
#include "dialogs/netbios/protocol_list_edits.h"

namespace {

AddressEntry Address(const std::string& paddr, const std::string& comment) {
  AddressEntry entry{};
  entry.InUse = 1;
  entry.Agn = 1;
  entry.PaddrAf = "nb";
  entry.Paddr = paddr;
  entry.PaddrBcast = "";
  entry.UaddrAf = "inet";
  entry.Uaddr = "10.1.1." + std::to_string(paddr.size());
  entry.Smask = "255.0.0.0";
  entry.Aaf = "inet";
  entry.Comments = comment;
  return entry;
}

ProtocolListEntry ListEntry(char type, const std::string& uaddr, std::initializer_list<const char*> names) {
  ProtocolListEntry entry{};
  entry.InUse = 1;
  entry.TypeD = type == 'D';
  entry.TypeN = type == 'N';
  entry.TypeS = type == 'S';
  entry.TypeH = type == 'H';
  entry.Af = type == 'D' ? "" : "inet";
  entry.Uaddr = uaddr;
  int k = 0;
  for (const char* name : names) {
    entry.Plist[k].Af = "nb";
    entry.Plist[k].Addr = name;
    ++k;
  }
  return entry;
}

TEST(AddressTableOps, RemovingMovesLaterEntriesUpAndLeavesAgnAndAafWithTheirSlots) {
  AddressTable table{};
  table.Entries[0] = Address("0.A", "first");
  table.Entries[1] = Address("1.BB", "second");
  table.Entries[2] = Address("2.CCC", "third");
  // Values that differ from those of slot 1 show which fields move with an entry and which stay
  // behind with the slot.
  table.Entries[2].Agn = 0;
  table.Entries[2].Aaf = "other";

  RemoveAddressEntry(table, 1);

  EXPECT_EQ(CountAddressEntries(table), 2);
  EXPECT_EQ(table.Entries[1].Paddr.str(), "2.CCC");
  EXPECT_EQ(table.Entries[1].Comments.str(), "third");
  // The 5 is the length of "2.CCC", so the address has moved together with its name. Agn and Aaf
  // below still have the values slot 1 had before, and slot 2 keeps "other" although it is now
  // free.
  EXPECT_EQ(table.Entries[1].Uaddr.str(), "10.1.1.5");
  EXPECT_EQ(table.Entries[1].Agn, 1);
  EXPECT_EQ(table.Entries[1].Aaf.str(), "inet");
  EXPECT_EQ(table.Entries[2].InUse, 0);
  EXPECT_TRUE(table.Entries[2].Paddr.empty());
  EXPECT_TRUE(table.Entries[2].Comments.empty());
  EXPECT_EQ(table.Entries[2].Aaf.str(), "other");
}

TEST(AddressTableOps, RemovingTheLastOrOnlyEntryEmptiesItsSlot) {
  // The ends of the range: a single entry, and a full table whose slot 14 has no later entry to
  // move up. The last slot in use must be emptied in both.
  for (int count : {1, 15}) {
    AddressTable table{};
    for (int i = 0; i < count; ++i) table.Entries[i] = Address(std::to_string(i) + ".N", "c");
    RemoveAddressEntry(table, count - 1);
    EXPECT_EQ(CountAddressEntries(table), count - 1);
    EXPECT_TRUE(table.Entries[count - 1].Paddr.empty());
    EXPECT_TRUE(table.Entries[count - 1].Uaddr.empty());
  }
}

TEST(AddressTableOps, RebuildPutsBackTheCopyAndEmptiesTheRest) {
  AddressTable table{};
  table.Entries[0] = Address("0.A", "kept");
  // An empty Aaf does not survive the round trip: after the copy and rebuild the slot holds
  // "inet".
  table.Entries[0].Aaf = "";
  AddressTable copy{};
  FillAddressEditCopy(copy, table);

  table.Entries[0] = Address("5.CHANGED", "changed");
  // Goes into a slot that is free in the copy, so the rebuild has to empty it and not merely
  // overwrite slot 0.
  table.Entries[1] = Address("6.ADDED", "added");
  RebuildAddressTable(table, copy);

  EXPECT_EQ(CountAddressEntries(table), 1);
  EXPECT_EQ(table.Entries[0].Paddr.str(), "0.A");
  EXPECT_EQ(table.Entries[0].Comments.str(), "kept");
  EXPECT_EQ(table.Entries[0].Aaf.str(), "inet");
  EXPECT_EQ(table.Entries[0].Agn, 1);
  EXPECT_EQ(table.Entries[1].InUse, 0);
  EXPECT_TRUE(table.Entries[1].Paddr.empty());
}

TEST(AddressTableOps, DuplicateAndKnownNamesCompareExactlyOverTheEntriesInUse) {
  AddressTable table{};
  table.Entries[0] = Address("3.SERVER1", "");
  table.Entries[2] = Address("4.BEHIND", "");  // after a gap: not in the table
  struct Case {
    const char* paddr;
    bool found;
  };
  const Case cases[] = {
      {"3.SERVER1", true}, {"3.server1", false}, {"4.SERVER1", false}, {"4.BEHIND", false}, {"", false}};
  for (const Case& c : cases) {
    EXPECT_EQ(PaddrInUse(table, c.paddr), c.found) << c.paddr;
    EXPECT_EQ(KnownNameCheck(table, c.paddr), c.found ? kKnownName : kUnknownName) << c.paddr;
  }
}

TEST(ProtocolListReferencesOps, FindAndReplaceStopAtTheEndOfEachList) {
  ProtocolListTable list{};
  list.Entries[0] = ListEntry('D', "", {"0.A", "1.B"});
  list.Entries[1] = ListEntry('H', "10.1.1.1", {"1.B"});
  list.Entries[0].Plist[3].Af = "nb";  // after the free element 2: not in the list
  list.Entries[0].Plist[3].Addr = "7.HIDDEN";
  list.Entries[3] = ListEntry('N', "10.0.0.0", {"8.LOST"});  // after the free slot 2

  EXPECT_TRUE(ProtocolListReferences(list, "1.B"));
  EXPECT_FALSE(ProtocolListReferences(list, "1.b"));
  EXPECT_FALSE(ProtocolListReferences(list, "7.HIDDEN"));
  EXPECT_FALSE(ProtocolListReferences(list, "8.LOST"));

  // Taken before any rename; the restore at the end reads the old names from it.
  ProtocolListTable saved = list;
  ReplaceProtocolListReferences(list, "1.B", "2.B");
  // Changes nothing, as the name stands behind the free element and is outside the list.
  ReplaceProtocolListReferences(list, "7.HIDDEN", "X");
  EXPECT_EQ(list.Entries[0].Plist[0].Addr.str(), "0.A");
  EXPECT_EQ(list.Entries[0].Plist[1].Addr.str(), "2.B");
  EXPECT_EQ(list.Entries[1].Plist[0].Addr.str(), "2.B");
  EXPECT_EQ(list.Entries[0].Plist[3].Addr.str(), "7.HIDDEN");

  // Renames that swap names come back without mixing them up.
  ReplaceProtocolListReferences(list, "0.A", "9.T");
  // Entry 0 now reads 9.T, 0.A and entry 1 reads 0.A, so the text "0.A" stands where "1.B" was at
  // first. Going back by name alone would confuse the two. The order of the renames matters too:
  // done the other way round, both names of entry 0 would end as "9.T".
  ReplaceProtocolListReferences(list, "2.B", "0.A");
  RestoreProtocolListReferences(list, saved);
  EXPECT_EQ(list.Entries[0].Plist[0].Addr.str(), "0.A");
  EXPECT_EQ(list.Entries[0].Plist[1].Addr.str(), "1.B");
  EXPECT_EQ(list.Entries[1].Plist[0].Addr.str(), "1.B");
}

TEST(ProtocolListOps, RemovingMovesLaterEntriesUpWhole) {
  ProtocolListTable list{};
  list.Entries[0] = ListEntry('D', "", {"0.A"});
  list.Entries[1] = ListEntry('H', "10.1.1.1", {"1.B", "2.C"});
  list.Entries[2] = ListEntry('N', "10.0.0.0", {"3.D"});
  // The odd family shows that a list entry moves with all its fields, where an address entry
  // leaves Agn and Aaf behind.
  list.Entries[2].Af = "nb";

  RemoveListEntry(list, 0);

  EXPECT_EQ(CountListEntries(list), 2);
  EXPECT_EQ(list.Entries[0].TypeH, 1);
  EXPECT_EQ(list.Entries[0].TypeD, 0);
  EXPECT_EQ(list.Entries[0].Uaddr.str(), "10.1.1.1");
  // The count and the second name show that the whole Plist came along, not just its first
  // element.
  EXPECT_EQ(CountPlistElements(list.Entries[0]), 2);
  EXPECT_EQ(list.Entries[0].Plist[1].Addr.str(), "2.C");
  EXPECT_EQ(list.Entries[1].TypeN, 1);
  EXPECT_EQ(list.Entries[1].Af.str(), "nb");
  EXPECT_EQ(list.Entries[1].Plist[0].Addr.str(), "3.D");
  EXPECT_TRUE(list.Entries[1].Plist[1].Af.empty());  // nothing of the old slot 1 stays
  EXPECT_EQ(list.Entries[2].InUse, 0);
  EXPECT_TRUE(list.Entries[2].Uaddr.empty());
  EXPECT_TRUE(list.Entries[2].Plist[0].Af.empty());
  EXPECT_FALSE(HasDefaultEntry(list));
}

TEST(ProtocolListOps, EditCopyRestoresEveryEntryWithAfInetAndItsOneType) {
  ProtocolListTable list{};
  list.Entries[0] = ListEntry('N', "10.0.0.0", {});
  list.Entries[0].TypeD = 1;  // two flags: the default type wins
  // All fifteen elements are used, so copying and counting have to stop at the array bound and not
  // at a free element.
  for (int k = 0; k < kTableSlots; ++k) {
    list.Entries[0].Plist[k].Af = "nb";
    list.Entries[0].Plist[k].Addr = std::to_string(k) + ".N";
  }
  list.Entries[1] = ListEntry('S', "10.1.0.0", {"1.B"});
  list.Entries[1].Af = "nb";

  ProtocolListTable copy{};
  FillListEditCopy(copy, list);
  // Both edits come after the copy was filled. The table then holds the type S and type H entries
  // in slots 0 and 1; the restore must bring the first entry back, return S to slot 1 and drop H.
  list.Entries[2] = ListEntry('H', "10.9.9.9", {"9.Z"});
  RemoveListEntry(list, 0);

  // The result is true for this copy, which has a default entry, and false for the empty one
  // below.
  EXPECT_TRUE(RestoreProtocolList(list, copy));
  EXPECT_EQ(CountListEntries(list), 2);
  EXPECT_EQ(list.Entries[0].TypeD, 1);
  EXPECT_EQ(list.Entries[0].TypeN, 0);
  EXPECT_EQ(list.Entries[0].Uaddr.str(), "10.0.0.0");
  EXPECT_EQ(CountPlistElements(list.Entries[0]), kTableSlots);
  EXPECT_EQ(list.Entries[0].Plist[14].Addr.str(), "14.N");
  EXPECT_EQ(list.Entries[1].TypeS, 1);
  EXPECT_EQ(list.Entries[1].Af.str(), "inet");
  EXPECT_EQ(list.Entries[2].InUse, 0);
  EXPECT_TRUE(list.Entries[2].Plist[0].Af.empty());

  ProtocolListTable empty{};
  // The copy still holds two entries from before. Filling it from an empty table must clear them,
  // or the restore would bring them back.
  FillListEditCopy(copy, empty);
  EXPECT_FALSE(RestoreProtocolList(list, copy));
  EXPECT_EQ(CountListEntries(list), 0);
}

}  // namespace
