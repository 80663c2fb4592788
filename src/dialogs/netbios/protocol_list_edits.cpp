/*
 * Counts, removes, saves and restores entries of the protocol list. The code relies on the entries
 * in use forming an unbroken run from slot 0, and likewise the elements of a Plist, so most loops
 * stop at the first free place. Removal closes the gap to keep that run. Saving reduces an entry
 * to one type flag, and restoring rebuilds the list from what was saved.
 */
#include "dialogs/netbios/protocol_list_edits.h"

#include "dialogs/netbios/netbios_lines.h"

namespace {

// Only 1 counts as set, as in the tests elsewhere, so a stored 2 is copied as 0.
Flag AsFlag(Flag value) { return value == 1 ? 1 : 0; }

// Every field of an entry, its flags as 0 or 1 and its Plist up to the first
// free element; to is cleared first so that nothing of its old Plist stays.
void CopyListEntry(ProtocolListEntry& to, const ProtocolListEntry& from) {
  // The two entries must be different objects, or this would wipe the source before it is read.
  to = ProtocolListEntry{};
  to.InUse = AsFlag(from.InUse);
  to.TypeD = AsFlag(from.TypeD);
  to.TypeN = AsFlag(from.TypeN);
  to.TypeS = AsFlag(from.TypeS);
  to.TypeH = AsFlag(from.TypeH);
  to.Af = from.Af;
  to.Uaddr = from.Uaddr;
  // The index is tested before the element is read, since a full Plist has no free element to stop
  // at.
  for (int k = 0; k < kTableSlots && !from.Plist[k].Af.empty(); ++k) {
    to.Plist[k] = from.Plist[k];
  }
}

}  // namespace

int CountListEntries(const ProtocolListTable& list) { return LeadingEntriesInUse(list.Entries); }

int CountPlistElements(const ProtocolListEntry& entry) {
  int count = 0;
  while (count < kTableSlots && !entry.Plist[count].Af.empty()) ++count;
  return count;
}

// Looks at each slot and does not stop at the first free one, unlike the counting functions.
bool HasDefaultEntry(const ProtocolListTable& list) {
  for (const ProtocolListEntry& entry : list.Entries) {
    if (entry.InUse == 1 && entry.TypeD == 1) return true;
  }
  return false;
}

void RemoveListEntry(ProtocolListTable& list, int slot) {
  if (slot < 0 || slot >= kTableSlots) return;
  // With slots 0 to 2 in use and slot 0 removed, 1 moves to 0 and 2 to 1, then k is 2 and that
  // slot is cleared. Removing the last entry skips the loop and only clears.
  int k = slot;
  while (k + 1 < kTableSlots && list.Entries[k + 1].InUse == 1) {
    CopyListEntry(list.Entries[k], list.Entries[k + 1]);
    ++k;
  }
  list.Entries[k] = ProtocolListEntry{};
}

void FillListEditCopy(ProtocolListTable& copy, const ProtocolListTable& list) {
  copy = ProtocolListTable{};
  for (int i = 0; i < kTableSlots && list.Entries[i].InUse == 1; ++i) {
    const ProtocolListEntry& entry = list.Entries[i];
    ProtocolListEntry& saved = copy.Entries[i];
    saved.InUse = 1;
    // Only the flag that names the entry's type word is kept.
    std::string_view type = TypeWordOf(entry);
    // An entry with both TypeD and TypeH set has the word "default", so only TypeD is saved;
    // without a type word the four flags stay 0.
    saved.TypeD = type == "default";
    saved.TypeH = type == "host";
    saved.TypeS = type == "subnet";
    saved.TypeN = type == "network";
    saved.Af = "inet";
    saved.Uaddr = entry.Uaddr;
    for (int k = 0; k < kTableSlots && !entry.Plist[k].Af.empty(); ++k) {
      saved.Plist[k] = entry.Plist[k];
    }
  }
}

bool RestoreProtocolList(ProtocolListTable& list, const ProtocolListTable& copy) {
  // Clearing first drops entries that were added since the copy was taken.
  list = ProtocolListTable{};
  bool defaultPresent = false;
  for (int c = 0; c < kTableSlots && copy.Entries[c].InUse == 1; ++c) {
    CopyListEntry(list.Entries[c], copy.Entries[c]);
    if (list.Entries[c].TypeD == 1) defaultPresent = true;
  }
  return defaultPresent;
}
