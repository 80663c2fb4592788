/*
 * Keeps the entries in use as one unbroken run from slot 0, which the loops here rely on when they
 * stop at the first free slot. The protocol list names addresses by their text and not by slot, so
 * closing a gap leaves its references intact, while a changed address has to be replaced there
 * too.
 */
#include "dialogs/netbios/address_table_edits.h"

#include "dialogs/netbios/protocol_list_edits.h"

namespace {

// The fields of an entry that move with it when the table closes a gap.
void MoveAddressFields(AddressEntry& to, const AddressEntry& from) {
  to.InUse = 1;
  to.PaddrAf = from.PaddrAf;
  to.Paddr = from.Paddr;
  to.PaddrBcast = from.PaddrBcast;
  to.UaddrAf = from.UaddrAf;
  to.Uaddr = from.Uaddr;
  to.UaddrBcast = from.UaddrBcast;
  to.Smask = from.Smask;
  to.Comments = from.Comments;
}

void EmptyAddressFields(AddressEntry& entry) {
  entry.InUse = 0;
  entry.PaddrAf.clear();
  entry.Paddr.clear();
  entry.PaddrBcast.clear();
  entry.UaddrAf.clear();
  entry.Uaddr.clear();
  entry.UaddrBcast.clear();
  entry.Smask.clear();
  entry.Comments.clear();
}

// The fields that an edit copy carries: those that move, and Agn as a stored
// entry has it (the callers set Aaf).
void CopyStoredEntry(AddressEntry& to, const AddressEntry& from) {
  MoveAddressFields(to, from);
  to.Agn = 1;
}

}  // namespace

int CountAddressEntries(const AddressTable& table) { return LeadingEntriesInUse(table.Entries); }

bool PaddrInUse(const AddressTable& table, std::string_view paddr) {
  for (const AddressEntry& entry : table.Entries) {
    if (entry.InUse != 1) break;
    if (entry.Paddr == paddr) return true;
  }
  return false;
}

bool ProtocolListReferences(const ProtocolListTable& list, std::string_view addr) {
  bool found = false;
  ForEachListedElement(list, [&](const PlistElement& element) {
    if (element.Addr == addr) found = true;
  });
  return found;
}

void ReplaceProtocolListReferences(ProtocolListTable& list, std::string_view from, std::string_view to) {
  // from may be the text of a field that changes here: compare with a copy.
  BoundedText<20> old;
  old = from;
  ForEachListedElement(list, [&](PlistElement& element) {
    if (element.Addr == old.view()) element.Addr = to;
  });
}

// Matches by position, not by text, so it holds only while no protocol-list entry or element has
// been added, removed or moved since saved was taken. Only Addr is written back.
void RestoreProtocolListReferences(ProtocolListTable& list, const ProtocolListTable& saved) {
  for (int e = 0; e < kTableSlots && list.Entries[e].InUse == 1; ++e) {
    for (int k = 0; k < kTableSlots && !list.Entries[e].Plist[k].Af.empty(); ++k) {
      list.Entries[e].Plist[k].Addr = saved.Entries[e].Plist[k].Addr;
    }
  }
}

// With slots 0 to 3 in use, removing slot 1 moves 2 to 1 and 3 to 2 and leaves slot 3 empty. A
// slot outside the table changes nothing.
void RemoveAddressEntry(AddressTable& table, int slot) {
  if (slot < 0 || slot >= kTableSlots) return;
  int k = slot;
  while (k + 1 < kTableSlots && table.Entries[k + 1].InUse == 1) {
    MoveAddressFields(table.Entries[k], table.Entries[k + 1]);
    EmptyAddressFields(table.Entries[k + 1]);
    ++k;
  }
  // Without a following entry the loop never ran, so the slot itself still has to be emptied.
  if (k == slot) EmptyAddressFields(table.Entries[slot]);
}

void FillAddressEditCopy(AddressTable& copy, const AddressTable& table) {
  copy = AddressTable{};
  for (int i = 0; i < kTableSlots && table.Entries[i].InUse == 1; ++i) {
    CopyStoredEntry(copy.Entries[i], table.Entries[i]);
    copy.Entries[i].Aaf = table.Entries[i].Aaf;
  }
}

void RebuildAddressTable(AddressTable& table, const AddressTable& copy) {
  // Emptying every slot first drops the entries added since the copy was taken: with two entries
  // in the copy and four in the table, slots 2 and 3 end up free.
  for (AddressEntry& entry : table.Entries) {
    EmptyAddressFields(entry);
  }
  for (int c = 0; c < kTableSlots && copy.Entries[c].InUse == 1; ++c) {
    CopyStoredEntry(table.Entries[c], copy.Entries[c]);
    table.Entries[c].Aaf = "inet";
  }
}
