// Operations on the protocol list as its dialogs apply them.
#pragma once

#include "config/model.h"

// Entries in use: the leading run of slots whose InUse is 1.
int CountListEntries(const ProtocolListTable& list);

// Elements of an entry's Plist in use: up to the first with an empty Af.
int CountPlistElements(const ProtocolListEntry& entry);

// Calls visit(element) for each element in use of each entry in use.
template <typename Visit>
void ForEachListedElement(ProtocolListTable& list, Visit visit) {
  for (ProtocolListEntry& entry : list.Entries) {
    if (entry.InUse != 1) break;
    for (PlistElement& element : entry.Plist) {
      if (element.Af.empty()) break;
      visit(element);
    }
  }
}
template <typename Visit>
void ForEachListedElement(const ProtocolListTable& list, Visit visit) {
  for (const ProtocolListEntry& entry : list.Entries) {
    if (entry.InUse != 1) break;
    for (const PlistElement& element : entry.Plist) {
      if (element.Af.empty()) break;
      visit(element);
    }
  }
}

// Whether any of the slots is in use with the default type.
bool HasDefaultEntry(const ProtocolListTable& list);

// Takes the entry out of the list; later entries move up one slot whole and
// the slot freed at the end is cleared.
void RemoveListEntry(ProtocolListTable& list, int slot);

// The edit copy of the list in use, as the protocol list dialog takes it
// when it opens: each entry with the one type flag of its type word, Af
// "inet", its Uaddr and its Plist.
void FillListEditCopy(ProtocolListTable& copy, const ProtocolListTable& list);

// The list put back from its edit copy; returns whether it holds a default
// entry.
bool RestoreProtocolList(ProtocolListTable& list, const ProtocolListTable& copy);
