// What the two table dialogs hand their entry dialogs as the nested record:
// the slot to edit, and after OK the texts of the stored entry's line.
#pragma once

#include "platform/nls/bounded_text.h"
#include "platform/os2def.h"

// Of the address table dialog and the address entry dialog: the stored
// protocol address and comment.
struct AddressEditRecord {
  USHORT Slot;
  BoundedText<20> Paddr;
  BoundedText<64> Comments;
};

// Of the protocol list dialog and the list entry dialog: the stored entry's
// type word and Uaddr.
struct EntrySummary {
  USHORT Slot;
  BoundedText<20> TypeWord;
  BoundedText<20> Uaddr;
};

// The slot an entry dialog edits: the last one for a slot beyond the table.
template <typename Record>
int SlotToEdit(const Record& record, int slots) {
  return record.Slot < slots ? record.Slot : slots - 1;
}
